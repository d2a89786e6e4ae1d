/* The export engine's numbers: the output formats TBW_OpenOutFile takes and the negative codes
   every TBW_* function returns on failure (TBW_GetErrorMsg gives each one's text).
   Compiles as C and as C++. */
#ifndef GRIDSEND_ENGINE_TBLW_CODES_H
#define GRIDSEND_ENGINE_TBLW_CODES_H

/* Output formats (the FormatCode of TBW_OpenOutFile). */
#define TBW_FORMAT_WKS 0        /* Lotus 1-2-3 release 1A worksheet */
#define TBW_FORMAT_DBASE2 5     /* dBase II table */
#define TBW_FORMAT_DBASE3 6     /* dBase III table (.dbf) */
#define TBW_FORMAT_XLS 7        /* Excel 97-2003 workbook (BIFF8) */
#define TBW_FORMAT_PARADOX 10   /* Paradox table without an index */
#define TBW_FORMAT_WQ1 11       /* Quattro Pro for DOS worksheet */
#define TBW_FORMAT_WRK 15       /* Symphony worksheet */
#define TBW_FORMAT_DELIMITED 18 /* delimited text (TBW_TxtDelimiter, TBW_TxtQuoteChar) */

/* Results. */
#define TBW_OK 0
#define TBW_ERR_TOO_MANY_ENVIRONMENTS (-1) /* no environment left to open */
#define TBW_ERR_BAD_HANDLE (-2)            /* not an open environment */
#define TBW_ERR_BAD_VARIABLE (-3)          /* index, type, width or decimals out of bounds */
#define TBW_ERR_DICTIONARY_INCOMPLETE (-4) /* a declared count without all its variables */
#define TBW_ERR_UNSUPPORTED_FORMAT (-5)    /* no writer for the format */
#define TBW_ERR_OPEN_FAILED (-6)           /* the output or a temporary file cannot be made */
#define TBW_ERR_WRITE_FAILED (-7)
#define TBW_ERR_CLOSE_FAILED (-8)          /* flush, close or the final rename failed */
#define TBW_ERR_DISK_FULL (-9)
#define TBW_ERR_FILE_NOT_OPEN (-10)        /* a record before TBW_OpenOutFile */
#define TBW_ERR_ALREADY_OPEN (-11)         /* TBW_OpenOutFile twice */
#define TBW_ERR_TOO_MANY_FIELDS (-12)      /* more variables than the format holds */
#define TBW_ERR_RECORD_TOO_LONG (-13)      /* a record wider than the format allows */
#define TBW_ERR_TOO_MANY_RECORDS (-14)     /* more records than the format holds */
#define TBW_ERR_VALUE_TOO_LARGE (-15)      /* a number the format's widest field cannot hold */
#define TBW_ERR_DATE_OUT_OF_RANGE (-16)    /* a date the format cannot hold */
#define TBW_ERR_TEXT_TOO_LONG (-17)        /* a text past a limit where it may not be cut */
#define TBW_ERR_OUT_OF_MEMORY (-18)
#define TBW_ERR_INTERNAL (-19)
#define TBW_ERR_BAD_SETTING (-20)          /* a delimiter or quote that cannot separate fields */
#define TBW_ERR_RECORD_INCOMPLETE (-21)    /* TBW_CloseFiles with a record begun, not written */
#define TBW_ERR_TOO_MANY_VARIABLES (-22)   /* past the engine's own variable limit */
#define TBW_ERR_FILE_TOO_LARGE (-23)       /* a write past the system's file size limit */
#define TBW_ERR_CHARACTER_NOT_HELD (-24)   /* strict: a character the code page lacks */
#define TBW_ERR_VALUE_CHANGED (-25)        /* strict: a number rounded, a name or a title changed */
#define TBW_ERR_LAST TBW_ERR_VALUE_CHANGED

#endif
