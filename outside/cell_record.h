/* The 16-byte cell record that the worksheet library fills. The plug-in reads three bytes of
   it and hands it back whole; the other thirteen are the worksheet library's own.
   Compiles as C and as C++. */
#ifndef GRIDSEND_OUTSIDE_CELL_RECORD_H
#define GRIDSEND_OUTSIDE_CELL_RECORD_H

#include <stdint.h>

typedef struct CellRecord {
  uint8_t bytes[16];
} CellRecord;

#define CELL_DATE_KIND_BYTE 10       /* DateKind */
#define CELL_FORMAT_CATEGORY_BYTE 14 /* FormatCategory */
#define CELL_KIND_BYTE 15            /* CellKind */

/* DateKind */
#define DATE_KIND_DATE 1
#define DATE_KIND_TIME 2
#define DATE_KIND_DATE_TIME 3

/* FormatCategory of a number shown in a date or time format */
#define FORMAT_CATEGORY_DATE 2

/* CellKind; texts are 1 to 15 and 32, every other value is an other kind */
#define CELL_KIND_EMPTY 255
#define CELL_KIND_SKIPPED 18
#define CELL_KIND_FORMULA 17
#define CELL_KIND_NUMBER 22
#define CELL_KIND_TEXT 1
#define CELL_KIND_TEXT_LAST 15
#define CELL_KIND_TEXT_WIDE 32

#ifdef __cplusplus
static_assert(sizeof(CellRecord) == 16, "the cell record is 16 bytes");
#endif

#endif
