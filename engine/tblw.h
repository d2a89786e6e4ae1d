/* The export engine's public interface: environments, the variable dictionary, the output
   file and its records, error texts, the delimited-text settings, and the process-wide
   settings and notes. Every function returns a negative error code on failure
   (engine/tblw_codes.h names them, with the format codes) and never throws.
   Compiles as C and as C++. */
#ifndef GRIDSEND_ENGINE_TBLW_H
#define GRIDSEND_ENGINE_TBLW_H

#include <stdint.h>

#include "../platform/api.h"
#include "tblw_codes.h"

GS_EXTERN_C_BEGIN

/* An environment handle (not negative), or a negative error code. */
GS_API int32_t GS_WINAPI TBW_OpenEnvironment(void);
/* The text of a negative code, or the last failure of an environment ("no error" when none).
   Never null; the text stays valid until the environment's next failing call or its close. */
GS_API const char* GS_WINAPI TBW_GetErrorMsg(int32_t handleOrCode);
/* Delimited text: the field delimiter (default ','), whether a schema is asked for (accepted;
   the first line of names is the file's only schema), and the quote character (0: none set,
   fields that need it are quoted with '"'). Before TBW_OpenOutFile. */
GS_API int32_t GS_WINAPI TBW_TxtDelimiter(int32_t handle, int32_t delimiter);
GS_API int32_t GS_WINAPI TBW_TxtWriteSchema(int32_t handle, int32_t writeSchema);
GS_API int32_t GS_WINAPI TBW_TxtQuoteChar(int32_t handle, int32_t quote);
/* The dictionary: the number of variables, then each one by index from 0. Type 1 numeric,
   2 text, 4 date; width 0..255, decimals 0..15. */
GS_API int32_t GS_WINAPI TBW_InitUserDict(int32_t handle, int32_t count);
GS_API int32_t GS_WINAPI TBW_AddUserVar(int32_t handle, int32_t index, const char* name,
                                        int32_t type, int32_t width, int32_t decimals);
/* Opens the output: written to a temporary file beside path, which replaces path only when
   TBW_CloseFiles completes a file. */
GS_API int32_t GS_WINAPI TBW_OpenOutFile(int32_t handle, int32_t formatCode, const char* path);
/* Values of the current record: a double for numeric and date variables or a NUL-terminated
   text for text variables (TBW_SetVarData), a text for any variable (TBW_SetVarString), or
   missing. A variable not set before TBW_WriteRecord is missing. */
GS_API int32_t GS_WINAPI TBW_SetVarData(int32_t handle, int32_t index, const void* data);
GS_API int32_t GS_WINAPI TBW_SetVarString(int32_t handle, int32_t index, const char* text);
GS_API int32_t GS_WINAPI TBW_SetVarMissing(int32_t handle, int32_t index);
/* Beyond the fourteen calls of a host's engine (a plug-in finds it by name, and does without
   it where it is absent): the value is a worksheet's error cell, shown as text ("#DIV/0!",
   "#N/A" ...), for any variable. xls keeps the seven errors it has (#NULL!, #DIV/0!, #VALUE!,
   #REF!, #NAME?, #NUM!, #N/A) as error cells; every other text, and every other format, is
   written as TBW_SetVarString would write it. */
GS_API int32_t GS_WINAPI TBW_SetVarError(int32_t handle, int32_t index, const char* text);
GS_API int32_t GS_WINAPI TBW_WriteRecord(int32_t handle);
/* Completes the output and puts it in place. After a failed write, or with a record begun but
   not written, the output is thrown away, the target is left as it was and the result is
   negative. */
GS_API int32_t GS_WINAPI TBW_CloseFiles(int32_t handle);
/* Throws away an output still open, and frees the environment. */
GS_API int32_t GS_WINAPI TBW_CloseEnvironment(int32_t handle);

/* ---- Process-wide settings and notes: one export at a time ------------------------------ */

/* Strict (on non-zero): where a format would cut a text to its limit or write '?' for a
   character its code page lacks, the record fails instead ("a text is too long for the output
   format: column NAME, record 17: 300 bytes, at most 254"), so no file is written; so does
   every other change a note would tell (a number a dBase field rounds, at the close; a dBase
   field name that is more than its variable's name upper-cased, or a title character
   replaced, when the output is opened). Read by each environment when it is opened.
   Returns 0. */
GS_API int32_t GS_WINAPI TBW_SetStrict(int32_t on);
/* The records written at most (-1: no limit, the default): TBW_WriteRecord past them succeeds
   and writes nothing, so limit 0 gives a file of the variable names alone. Read by each
   environment when it is opened. Returns 0, or a negative code for a limit below -1. */
GS_API int32_t GS_WINAPI TBW_SetRecordLimit(int32_t limit);
/* What the format changed in the texts of the last export whose file TBW_CloseFiles put in
   place (kept after TBW_CloseEnvironment; forgotten when an output is opened, or closed
   without its file): for variable, the texts cut, the limit they were cut to (bytes, which are
   characters in the formats that cut: dBase 254, Paradox 255, wks and wrk 239, wq1 254; 0 when
   none was cut) and the characters written as '?' (in the values: the variable names, which
   each format fits to its own naming rules, are not counted). Null pointers are not written;
   a variable outside the export gives zeros. Returns the export's number of variables, or -1
   when no export's notes are kept. */
GS_API int32_t GS_WINAPI TBW_GetLastNotes(int32_t variable, int32_t* textsCut, int32_t* cutTo,
                                          int32_t* charsReplaced);
/* Every change of that export as a text, for a host to show its user: the note at index (from
   0) in text (host text, NUL-terminated, cut on a character boundary to size bytes) and its
   variable in *variable (-1: the file as a whole, such as its field names). The file's notes
   come first, then each variable's in index order: its texts cut and characters replaced
   ("1 text cut to 254 bytes, 2 characters replaced by '?'"), then the changes told in words.
   Null pointers are not written; an index outside them gives "" and -1. Returns the number of
   notes, or -1 when no export's notes are kept. */
GS_API int32_t GS_WINAPI TBW_GetLastNote(int32_t index, int32_t* variable, char* text,
                                         int32_t size);

/* ---- What this engine allows beyond one record at a time -------------------------------- */

/* The calls of records in lanes. A host that fills records on several threads at once:
   begin(handle, blocks, inFlight) once, before any record, for blocks of consecutive records
   numbered from 0, at most inFlight of them filled or waiting at once (1 to 1024); then on
   each of its threads openBlock(handle, block, firstRecord) (the number of the block's first
   record, from 0), which waits for room and gives the block's
   lane (or a negative value once the run has stopped before it: the thread stops), the values
   of each record by lane as TBW_SetVarData, TBW_SetVarString and TBW_SetVarMissing take them,
   writeRecord(handle, lane) after each record (negative: the run has stopped, the thread stops
   filling), and closeBlock(handle, lane, endsRun) after the block's last record, endsRun
   non-zero when the host met a failure at the record after it; every block opened is closed.
   Meanwhile end(handle), on the thread that called begin, writes the blocks in order as
   TBW_WriteRecord would have written their records one at a time, and returns once all are
   written (0), a block that ends the run is written (1), or a record failed (the negative
   code and message TBW_WriteRecord would have given; TBW_CloseFiles then throws the output
   away). Nothing of a block after the one that ends the run reaches the file. */
typedef struct TbwLaneCalls {
  int32_t size; /* sizeof(TbwLaneCalls), set by the caller */
  int32_t(GS_WINAPI* begin)(int32_t handle, int32_t blocks, int32_t inFlight);
  int32_t(GS_WINAPI* openBlock)(int32_t handle, int32_t block, int32_t firstRecord);
  int32_t(GS_WINAPI* setData)(int32_t handle, int32_t lane, int32_t index, const void* data);
  int32_t(GS_WINAPI* setString)(int32_t handle, int32_t lane, int32_t index, const char* text);
  int32_t(GS_WINAPI* setMissing)(int32_t handle, int32_t lane, int32_t index);
  int32_t(GS_WINAPI* writeRecord)(int32_t handle, int32_t lane);
  int32_t(GS_WINAPI* closeBlock)(int32_t handle, int32_t lane, int32_t endsRun);
  int32_t(GS_WINAPI* end)(int32_t handle);
  /* An error cell's text, as TBW_SetVarError hands it. */
  int32_t(GS_WINAPI* setError)(int32_t handle, int32_t lane, int32_t index, const char* text);
} TbwLaneCalls;

#define TBW_ALLOWS_LANES 1
/* What the engine allows for the output open in handle, before its first record:
   TBW_ALLOWS_LANES when its records may be handed over in lanes (csv, tab, txt, dBase and
   Paradox), with the calls in *calls when calls is not null and calls->size is large enough;
   0 when they go one at a time (or a record has been begun already). A host's own engine may
   lack this function: a host then hands over records one at a time. */
GS_API int32_t GS_WINAPI TBW_Capabilities(int32_t handle, TbwLaneCalls* calls);

/* The fields of the last export whose file TBW_CloseFiles put in place, where the format fits
   them to the data (dBase II and III, Paradox; kept and forgotten as the notes above): for
   variable, the field's type letter as the format writes it (dBase 'C' 'N' 'D', Paradox 'A'
   'N' 'D'), its width in bytes and its decimals. Null pointers are not written; a variable
   outside the export gives zeros. Returns the number of fields, or -1 when none are kept
   (another format, or no such export). */
GS_API int32_t GS_WINAPI TBW_GetLastField(int32_t variable, int32_t* type, int32_t* width,
                                          int32_t* decimals);

GS_EXTERN_C_END

#endif
