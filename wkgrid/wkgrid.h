/* The worksheet library: worksheets in memory, a loader for delimited text files, the six
   functions the plug-in reads cells with (by ordinal on Win32: ReadCell 208, ResolveFormula 172,
   GetCellNumber 61, GetCellText 62, FormatCellText 92, GetColumnTitle 66) and the calls a host
   uses to build or load a worksheet.

   Columns and rows count from 1 (column 1 is A, row 1 the first data row); the column titles
   are kept apart from the rows.

   Texts are host text, as a host's own worksheet library keeps them: UTF-8 on POSIX, the ANSI
   code page on Win32. Every text a host hands in (WkSetTitle, WkSetText, the display texts of
   WkSetNumber and WkSetOther, the texts of WkSetFormula) is host text, and so is every text
   the library hands out: at most WK_MAX_TEXT_BYTES (32,767) bytes plus a NUL, a longer text
   cut at that many bytes on a host character boundary (never inside a UTF-8 sequence or a
   double-byte character).
   Worksheet files are UTF-8 on every host: the loader converts each field into host text once,
   as it stores it.

   A worksheet is named by a handle, never by a pointer: a cell record holds the worksheet's
   slot, so a record of a destroyed worksheet, or garbage, is recognised and gives an empty
   text or 0. The library keeps no locks: one thread at a time, as the plug-in expects.
   Compiles as C and as C++. */
#ifndef GRIDSEND_WKGRID_WKGRID_H
#define GRIDSEND_WKGRID_WKGRID_H

#include <stddef.h>
#include <stdint.h>

#include "../outside/abi.h"
#include "../outside/cell_record.h"

GS_EXTERN_C_BEGIN

/* The longest text the library keeps and hands out, in bytes without its NUL. A buffer for
   GetCellText or GetColumnTitle holds WK_MAX_TEXT_BYTES + 1 (32,768) bytes. */
#define WK_MAX_TEXT_BYTES 32767

/* ---- The six functions the plug-in calls ---------------------------------------------- */

/* Fills record with the cell (column, row) of sheet. one and zero are not read.
   Returns 0 when the record is filled; non-zero (record untouched) for an unknown sheet, a
   null record, a cell outside the worksheet, or a cell set with WkSetReadFailure. */
GS_API int32_t GS_WINAPI ReadCell(GsSheet sheet, CellRecord* record, int32_t column,
                                  int32_t row, int32_t one, int32_t zero);
/* For a formula record (kind byte 17): rewrites bytes 15, 14 and 10 to the kind, the format
   category and the date kind of the formula's value. A formula made with chained set first
   resolves to a formula again (kind stays 17), and to its value on the second call.
   Returns 1 when the record changed, 0 otherwise. */
GS_API int32_t GS_WINAPI ResolveFormula(CellRecord* record);
/* The cell's number (a DayNumber for date cells; a formula's value); 0 for a cell without a
   number or an invalid record. Returns 1 when the cell holds a number, 0 otherwise. */
GS_API int32_t GS_WINAPI GetCellNumber(CellRecord* record, double* value);
/* The cell's text with its NUL into buffer, which holds WK_MAX_TEXT_BYTES + 1 bytes (up to
   that many are written): a text cell's text, a formula's text value; for other cells the
   displayed text; "" for an invalid record. Returns its length. */
GS_API int32_t GS_WINAPI GetCellText(CellRecord* record, char* buffer);
/* The cell's displayed text: as set, or for a number without one, generated (shortest
   round-trip form; dates as YYYY-MM-DD, times as HH:MM:SS). "" for empty cells and invalid
   records. window, scratch, fifteen and two are not read. The text lives in storage of the
   library's own, valid until the next call on the same thread. Never null. */
GS_API const char* GS_WINAPI FormatCellText(GsWindow window, CellRecord* record,
                                            int32_t* scratch, int32_t fifteen, int32_t two);
/* The column's title with its NUL into buffer, which holds WK_MAX_TEXT_BYTES + 1 bytes (up to
   that many are written); "" for a column without a title, a column outside the worksheet or
   an unknown sheet. Returns its length. */
GS_API int32_t GS_WINAPI GetColumnTitle(GsSheet sheet, int32_t column, char* buffer);

/* ---- Building a worksheet --------------------------------------------------------------- */

/* A worksheet of columns x rows empty cells (kind 255) and no titles; 0 when the size is
   negative, too large, or no handle or memory is left. */
GS_API GsSheet GS_WINAPI WkCreateSheet(int32_t columns, int32_t rows);
/* Frees the worksheet; its handle and the records read from it become invalid. */
GS_API void GS_WINAPI WkDestroySheet(GsSheet sheet);
/* The size; 0 for an unknown sheet. */
GS_API int32_t GS_WINAPI WkSheetColumns(GsSheet sheet);
GS_API int32_t GS_WINAPI WkSheetRows(GsSheet sheet);

/* Every setter returns 1 on success, 0 for an unknown sheet, a cell outside the worksheet, an
   argument out of its range, or no memory left. Texts are host text; a null text counts as "".
   Texts longer than WK_MAX_TEXT_BYTES bytes are cut on a host character boundary. On a UTF-8
   host, invalid UTF-8 sequences become U+FFFD; in an ANSI code page the bytes are kept as they
   are. */
GS_API int32_t GS_WINAPI WkSetTitle(GsSheet sheet, int32_t column, const char* text);
GS_API int32_t GS_WINAPI WkSetEmpty(GsSheet sheet, int32_t column, int32_t row);
/* kind 18: passed over like an empty cell */
GS_API int32_t GS_WINAPI WkSetSkipped(GsSheet sheet, int32_t column, int32_t row);
/* kind 22. formatCategory 0..255 (2: a date or time format), dateKind 0..255 (1 date, 2 time,
   3 date and time). displayText null: generated when asked for. */
GS_API int32_t GS_WINAPI WkSetNumber(GsSheet sheet, int32_t column, int32_t row, double value,
                                     int32_t formatCategory, int32_t dateKind,
                                     const char* displayText);
/* kind 1..15 or 32; the displayed text is the text */
GS_API int32_t GS_WINAPI WkSetText(GsSheet sheet, int32_t column, int32_t row, int32_t kind,
                                   const char* text);
/* any kind 0..255 that is none of 255, 18, 17, 22, 1..15, 32 */
GS_API int32_t GS_WINAPI WkSetOther(GsSheet sheet, int32_t column, int32_t row, int32_t kind,
                                    const char* displayText);

/* The value of a formula cell. */
typedef struct WkFormula {
  int32_t valueKind;       /* the kind the formula resolves to: 22, 1..15, 32, 255 or other;
                              17 is refused */
  double number;           /* for valueKind 22 */
  const char* text;        /* for a text value; null = "" */
  int32_t formatCategory;  /* for valueKind 22 */
  int32_t dateKind;        /* for valueKind 22 */
  const char* displayText; /* null: the text value, or the number generated */
  int32_t chained;         /* non-zero: the first resolution gives a formula again */
} WkFormula;
/* kind 17 */
GS_API int32_t GS_WINAPI WkSetFormula(GsSheet sheet, int32_t column, int32_t row,
                                      const WkFormula* formula);
/* The cell stays as it is, but ReadCell of it fails. */
GS_API int32_t GS_WINAPI WkSetReadFailure(GsSheet sheet, int32_t column, int32_t row);

/* ---- Watching reads ----------------------------------------------------------------------- */

#define WK_EVENT_READ_CELL 1    /* ReadCell(column, row), failed or not */
#define WK_EVENT_COLUMN_TITLE 2 /* GetColumnTitle(column); row is 0 */

/* Called after each ReadCell or GetColumnTitle on the sheet; ok is 1 when the call succeeded. */
typedef void (*WkReadObserver)(void* context, GsSheet sheet, int32_t event, int32_t column,
                               int32_t row, int32_t ok);
/* Installs the sheet's observer (null uninstalls). Returns 0 for an unknown sheet. */
GS_API int32_t GS_WINAPI WkSetReadObserver(GsSheet sheet, WkReadObserver observer,
                                           void* context);
/* The number of ReadCell calls on the sheet since it was made; 0 for an unknown sheet. */
GS_API uint64_t GS_WINAPI WkReadCount(GsSheet sheet);

/* ---- Loading a worksheet file ------------------------------------------------------------- */

typedef struct WkLoadOptions {
  int32_t header;    /* non-zero: the first row holds the titles; 0: titles A, B, ..., AA, ... */
  int32_t delimiter; /* ',' or '\t' or any other byte; 0: by the path's extension (.csv comma;
                        .tsv, .tab, .txt tab) */
} WkLoadOptions;

/* Loads a delimited text file (UTF-8, or UTF-16 by its byte order mark; RFC 4180 quoting, CRLF
   or LF, ragged rows padded with empty cells). A FIFO or other input that cannot be read twice
   is read once. A file of titles alone is a worksheet of 0 rows; one of nothing but blanks, line
   ends and delimiters is refused. Cells are typed: empty; number (the whole field, decimal,
   finite, and one that gives its digits back: no '+', no leading zero before a digit, at most
   15 significant digits); date YYYY-MM-DD; date and time YYYY-MM-DD HH:MM[:SS[.fff]] (or with
   'T' for the blank; one with a zone stays text); time HH:MM[:SS[.fff]]; else text. Each cell's displayed text is the field as written, in host text: invalid UTF-8
   sequences become U+FFFD, and a character the host's code page lacks its default character
   ('?'). A field longer than WK_MAX_TEXT_BYTES bytes of host text is text, cut on a character
   boundary. path is host text too.
   Returns 1 and the new worksheet in *sheet; 0 with a message in error (at most errorSize - 1
   bytes and a NUL; error may be null) and *sheet = 0. options null: header, delimiter by
   extension. */
GS_API int32_t GS_WINAPI WkLoadFile(const char* path, const WkLoadOptions* options,
                                    GsSheet* sheet, char* error, int32_t errorSize);
/* The same from size bytes in memory; options->delimiter 0 means ','. */
GS_API int32_t GS_WINAPI WkLoadBuffer(const char* data, size_t size,
                                      const WkLoadOptions* options, GsSheet* sheet,
                                      char* error, int32_t errorSize);

/* ---- Loading with the whole set of reading rules -------------------------------------- */

#define WK_INPUT_BY_NAME 0 /* by the path's extension; standard input is CSV */
#define WK_INPUT_CSV 1
#define WK_INPUT_TSV 2
/* Workbooks (native build only; elsewhere refused with a message): the chosen worksheet's
   cells with their own types. Numbers are numbers, shown in their generated form; cells under
   a date or time format are dates (format category 2, dateKind 1 date, 2 time, 3 both);
   booleans are numbers 1 and 0 shown as TRUE and FALSE; error cells are kind 16 shown as their
   error (#DIV/0!); formulas give their cached values; texts are texts. Of the typing settings
   noTyping, textColumns and emptyTexts apply (a cell kept as text holds what it shows);
   delimiter, encoding, decimalMark, zonesToUtc and dateFormat do not. Standard input and other
   streams are refused: a workbook is read from a file. */
#define WK_INPUT_XLSX 3
#define WK_INPUT_ODS 4
#define WK_INPUT_XLS 5

#define WK_DECIMAL_POINT 0 /* 1234.5 */
#define WK_DECIMAL_COMMA 1 /* 1.234,5 and 1234,5 */
#define WK_DECIMAL_AUTO 2  /* a comma where a semicolon file's numbers all use one */

/* How a worksheet file is read. Zeroed, with size set, it reads as WkLoadFile does with a
   header row. Fields past size are not read, so a host built against an older, shorter form
   keeps working. */
typedef struct WkLoadSettings {
  int32_t size;              /* sizeof(WkLoadSettings) */
  int32_t noHeader;          /* non-zero: the first row is data; titles A, B, ... */
  int32_t inputType;         /* WK_INPUT_*: the kind of file where the name does not tell */
  int32_t delimiter;         /* the byte between fields; 0: tab for .tsv .tab .txt, sniffed for
                                .csv and standard input (comma, semicolon, tab or pipe) */
  const char* encoding;      /* null or "": UTF-8, or what a byte order mark says; else any
                                name iconv knows (cp1252, latin1, utf-16 ...) */
  int32_t decimalMark;       /* WK_DECIMAL_* */
  int32_t noTyping;          /* non-zero: every non-empty cell is text */
  const char* textColumns;   /* columns kept as text: titles or letters, comma-separated */
  const char* emptyTexts;    /* texts that mean an empty cell, comma-separated (NA,N/A) */
  int32_t zonesToUtc;        /* non-zero: ISO date-times with a zone become UTC date-times */
  const char* dateFormat;    /* a strftime-style pattern for other date styles, or null */
  const char* sheetName;     /* a workbook's worksheet by name; null or "": by sheetIndex */
  int32_t sheetIndex;        /* the sheetIndex-th worksheet (from 1) where sheetName names
                                none; 0: the first */
} WkLoadSettings;

/* What a load found out for itself, for the host to tell its user. */
typedef struct WkLoadReport {
  int32_t size;              /* sizeof(WkLoadReport) */
  int32_t delimiter;         /* the delimiter used */
  int32_t delimiterSniffed;  /* non-zero: found by looking at the first lines */
  int32_t decimalComma;      /* non-zero: numbers were read with a decimal comma */
  int32_t decimalCommaSniffed; /* non-zero: turned on by itself (WK_DECIMAL_AUTO) */
  char encoding[32];         /* the encoding the bytes were read in ("UTF-8", "UTF-16LE" ...) */
  int64_t textsCut;          /* texts cut to the library's longest text (32,767 bytes) */
} WkLoadReport;

/* WkLoadFile with every reading rule. path "-" is standard input, read once (a host names a
   file called "-" as "./-"); a FIFO or any other input that cannot be read twice is read once
   too. Unlike WkLoadFile, input that is not valid in its encoding is refused, never replaced:
   the message gives the line and the byte offset (counted from 0 in the bytes as stored).
   In the native build a workbook (.xlsx, .ods, .xls, or by inputType) gives a worksheet of its
   own cell types. report may be null. Returns 1 and the worksheet, or 0 with a message, as WkLoadFile. */
GS_API int32_t GS_WINAPI WkLoadFileWith(const char* path, const WkLoadSettings* settings,
                                        GsSheet* sheet, char* error, int32_t errorSize,
                                        WkLoadReport* report);

/* What the load of sheet changed in its values, or met in its input, for the host to tell its
   user, one note at a time: the note at index (from 0) in text (host text, NUL-terminated, cut
   on a character boundary to size bytes), its column in *column (from 1; 0 for the input as a
   whole) and in *changes 1 when it tells of values that were changed (a host in strict mode
   refuses the worksheet) or 0 when it tells only what was found. Null pointers are not
   written; an index outside them gives "", 0 and 0. Returns the number of notes (0 for a
   worksheet that was not loaded), or -1 for a handle that is no worksheet. */
GS_API int32_t GS_WINAPI WkGetLoadNote(GsSheet sheet, int32_t index, int32_t* column,
                                       int32_t* changes, char* text, int32_t size);

/* ---- Beyond the six functions: error cells ---------------------------------------------- */

/* The kind of an error cell (#DIV/0!, #N/A ...) as a workbook load makes it: an other kind,
   whose displayed text is the error. */
#define WK_KIND_ERROR 16
/* For a plug-in that finds it by name (a host's own worksheet library has no such call): 1
   when record's cell, or the value of its formula, is an error cell (kind WK_KIND_ERROR), with
   its error text in text (NUL-terminated, cut on a character boundary to size bytes); 0, with
   "" written, for every other cell and an invalid record. A null text or a size below 1
   writes nothing. */
GS_API int32_t GS_WINAPI WkGetCellError(CellRecord* record, char* text, int32_t size);

/* ---- What this library allows beyond one thread ------------------------------------------ */

#define WK_ALLOWS_PARALLEL_READS 1
/* What the library allows on sheet: WK_ALLOWS_PARALLEL_READS when ReadCell, ResolveFormula,
   GetCellNumber, GetCellText, FormatCellText and GetColumnTitle may be called on it from
   several threads at once, for as long as nobody changes it (a sheet with a read observer is
   read on one thread: the observer is the host's); 0 for a sheet that is none. A host's own
   worksheet library may lack this function: a plug-in then reads on one thread. */
GS_API int32_t GS_WINAPI WkCapabilities(GsSheet sheet);

GS_EXTERN_C_END

#endif
