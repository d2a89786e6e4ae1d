/* The plug-in's view of the worksheet library (wkgrid32.dll): the six functions it imports,
   by ordinal on Win32. Compiles as C and as C++. */
#ifndef GRIDSEND_OUTSIDE_WORKSHEET_H
#define GRIDSEND_OUTSIDE_WORKSHEET_H

#include <stdint.h>

#include "outside/abi.h"
#include "outside/cell_record.h"

GS_EXTERN_C_BEGIN

/* ordinal 208: 0 when the record is filled, non-zero on failure */
int32_t GS_WINAPI ReadCell(GsSheet sheet, CellRecord* record, int32_t column, int32_t row,
                           int32_t one, int32_t zero);
/* ordinal 172: rewrites the kind byte to the kind of the formula's value */
int32_t GS_WINAPI ResolveFormula(CellRecord* record);
/* ordinal 61: the cell's number, a DayNumber for date cells */
int32_t GS_WINAPI GetCellNumber(CellRecord* record, double* value);
/* ordinal 62: the cell's text with its NUL into a 256-byte buffer */
int32_t GS_WINAPI GetCellText(CellRecord* record, char* buffer);
/* ordinal 92: the cell's displayed text, valid until the next call */
const char* GS_WINAPI FormatCellText(GsWindow window, CellRecord* record, int32_t* scratch,
                                     int32_t fifteen, int32_t two);
/* ordinal 66: the column's title with its NUL into a 256-byte buffer */
int32_t GS_WINAPI GetColumnTitle(GsSheet sheet, int32_t column, char* buffer);

GS_EXTERN_C_END

#endif
