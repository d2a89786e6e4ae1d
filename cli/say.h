// What the command says on standard error: every error and note one line,
// "gridsend: FILE: message", FILE the input or the output it concerns.
#ifndef GRIDSEND_CLI_SAY_H
#define GRIDSEND_CLI_SAY_H

#include <string>

namespace gs::cli {

// -q: notes are not said (errors always are).
void SetQuiet(bool quiet);
bool Quiet();

// text made one line: its line breaks (and the blanks around them) become one blank, and a
// break at either end goes.
std::string OneLine(const std::string& text);

// "gridsend: FILE: text" on standard error.
void SayError(const std::string& file, const std::string& text);
// "gridsend: FILE: note: text", unless quiet.
void SayNote(const std::string& file, const std::string& text);
// "gridsend: FILE: text", for -v.
void SayVerbose(const std::string& file, const std::string& text);

}  // namespace gs::cli

#endif
