/* The 16-byte cell record that the worksheet library fills. The plug-in reads three bytes of
   it and hands it back whole; the other thirteen are the worksheet library's own.
   Compiles as C and as C++. */
#ifndef GRIDSEND_OUTSIDE_CELL_RECORD_H
#define GRIDSEND_OUTSIDE_CELL_RECORD_H

#include <stdint.h>

typedef struct CellRecord {
  uint8_t bytes[16];
} CellRecord;

/* The three bytes the plug-in reads, and their values, under the worksheet library's prefix
   (WK_) for hosts; the plug-in's own names below are the same numbers. */
#define WK_CELL_DATE_KIND_BYTE 10       /* DateKind */
#define WK_CELL_FORMAT_CATEGORY_BYTE 14 /* FormatCategory */
#define WK_CELL_KIND_BYTE 15            /* CellKind */

/* DateKind */
#define WK_DATE_KIND_DATE 1
#define WK_DATE_KIND_TIME 2
#define WK_DATE_KIND_DATE_TIME 3

/* FormatCategory of a number shown in a date or time format */
#define WK_FORMAT_CATEGORY_DATE 2

/* CellKind; texts are 1 to 15 and 32, every other value is an other kind */
#define WK_CELL_KIND_EMPTY 255
#define WK_CELL_KIND_SKIPPED 18
#define WK_CELL_KIND_FORMULA 17
#define WK_CELL_KIND_NUMBER 22
#define WK_CELL_KIND_TEXT 1
#define WK_CELL_KIND_TEXT_LAST 15
#define WK_CELL_KIND_TEXT_WIDE 32

#define CELL_DATE_KIND_BYTE WK_CELL_DATE_KIND_BYTE
#define CELL_FORMAT_CATEGORY_BYTE WK_CELL_FORMAT_CATEGORY_BYTE
#define CELL_KIND_BYTE WK_CELL_KIND_BYTE
#define DATE_KIND_DATE WK_DATE_KIND_DATE
#define DATE_KIND_TIME WK_DATE_KIND_TIME
#define DATE_KIND_DATE_TIME WK_DATE_KIND_DATE_TIME
#define FORMAT_CATEGORY_DATE WK_FORMAT_CATEGORY_DATE
#define CELL_KIND_EMPTY WK_CELL_KIND_EMPTY
#define CELL_KIND_SKIPPED WK_CELL_KIND_SKIPPED
#define CELL_KIND_FORMULA WK_CELL_KIND_FORMULA
#define CELL_KIND_NUMBER WK_CELL_KIND_NUMBER
#define CELL_KIND_TEXT WK_CELL_KIND_TEXT
#define CELL_KIND_TEXT_LAST WK_CELL_KIND_TEXT_LAST
#define CELL_KIND_TEXT_WIDE WK_CELL_KIND_TEXT_WIDE

#ifdef __cplusplus
static_assert(sizeof(CellRecord) == 16, "the cell record is 16 bytes");
#endif

#endif
