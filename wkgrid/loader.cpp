// Loads a delimited text file into a new worksheet in two passes over the bytes: the first
// finds the size (and every syntax error), the second fills the cells. Neither holds more than
// one field at a time, so the memory is the worksheet's alone.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "wkgrid/cell_typing.h"
#include "wkgrid/column_letters.h"
#include "wkgrid/delimited_reader.h"
#include "wkgrid/host_cell_text.h"
#include "wkgrid/sheet.h"
#include "wkgrid/utf8_text.h"
#include "wkgrid/wkgrid.h"

namespace wk {
namespace {

void PutError(char* error, int32_t size, const std::string& text) {
  if (error == nullptr || size < 1) return;
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  n = CutHostOnCharBoundary(text, n);  // the path is host text
  std::memcpy(error, text.data(), n);
  error[n] = '\0';
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
  std::size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = s[s.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

struct Shape {
  int64_t records = 0;
  int64_t columns = 0;
  std::size_t textBytes = 0;  // an estimate for the arena
};

// Pass one. Returns false with the error text.
bool Measure(DelimitedReader& reader, Shape& shape, std::string& error) {
  int64_t fields = 0;
  for (;;) {
    DelimitedReader::Result r = reader.Next();
    if (r == DelimitedReader::Error) {
      error = reader.ErrorText();
      return false;
    }
    if (r == DelimitedReader::EndOfInput) return true;
    ++fields;
    if (!reader.Field().empty())
      shape.textBytes += std::min(reader.Field().size(), MaxTextBytes) + 2;
    if (fields > MaxColumns) {
      error = "line " + std::to_string(shape.records + 1) + ": more than " +
              std::to_string(MaxColumns) + " columns";
      return false;
    }
    if (r == DelimitedReader::LastField) {
      ++shape.records;
      shape.columns = std::max(shape.columns, fields);
      fields = 0;
      if (shape.records > INT32_MAX) {
        error = "more rows than a worksheet holds";
        return false;
      }
    }
  }
}

// Plain ASCII of at most 255 bytes is stored as it stands: sanitising and converting it into
// host text would copy it unchanged (every host code page holds ASCII as its own bytes).
bool StoresAsItStands(std::string_view field) {
  if (field.size() > MaxTextBytes) return false;
  for (char c : field) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') return false;
  }
  return true;
}

// A field longer than 255 bytes and one character of UTF-8 is text whatever its start looks
// like: its displayed text cannot be kept whole. The same on every host.
constexpr std::size_t TypedFieldBytes = MaxTextBytes + 4;

void StoreField(Sheet& sheet, Cell& cell, std::string_view field, bool truncated) {
  const bool tooLong = truncated || field.size() > TypedFieldBytes;
  TypedField t = tooLong ? TypedField{CELL_KIND_TEXT, 0, 0, 0.0} : TypeField(field);
  cell = Cell{};
  if (t.kind == CELL_KIND_EMPTY) return;
  cell.kind = t.kind;
  cell.number = t.number;
  cell.formatCategory = t.formatCategory;
  cell.dateKind = t.dateKind;
  cell.text =
      StoresAsItStands(field) ? sheet.AddText(field) : sheet.AddText(StoredFileText(field));
  if (t.kind == CELL_KIND_NUMBER) cell.flags = HasDisplay;
}

// Pass two.
bool Fill(DelimitedReader& reader, Sheet& sheet, bool header, std::string& error) {
  int32_t record = 1;
  int32_t column = 1;
  for (;;) {
    DelimitedReader::Result r = reader.Next();
    if (r == DelimitedReader::Error) {
      error = reader.ErrorText();
      return false;
    }
    if (r == DelimitedReader::EndOfInput) return true;
    if (header && record == 1) {
      sheet.SetTitle(column, sheet.AddText(StoredFileText(reader.Field())));
    } else {
      Cell* cell = sheet.At(column, header ? record - 1 : record);
      if (cell == nullptr) {
        error = "the file changed while it was read";
        return false;
      }
      StoreField(sheet, *cell, reader.Field(), reader.Truncated());
    }
    ++column;
    if (r == DelimitedReader::LastField) {
      ++record;
      column = 1;
    }
  }
}

bool Load(ByteSource& source, char delimiter, bool header, GsSheet* out, std::string& error) {
  DelimitedReader reader(source, delimiter);
  Shape shape;
  if (!Measure(reader, shape, error)) return false;
  if (shape.records == 0) {
    error = "the file holds no rows";
    return false;
  }
  int64_t rows = header ? shape.records - 1 : shape.records;
  if (!SizeAllowed(shape.columns, rows)) {
    error = "the worksheet would be too large (" + std::to_string(shape.columns) + " columns, " +
            std::to_string(rows) + " rows)";
    return false;
  }
  std::unique_ptr<Sheet> sheet;
  try {
    sheet = std::make_unique<Sheet>(static_cast<int32_t>(shape.columns),
                                    static_cast<int32_t>(rows));
    sheet->ReserveText(shape.textBytes);
    if (!reader.Rewind()) {
      error = "the file cannot be read a second time";
      return false;
    }
    if (!Fill(reader, *sheet, header, error)) return false;
  } catch (const std::bad_alloc&) {
    error = "not enough memory for the worksheet";
    return false;
  }
  if (!header) {
    for (int32_t c = 1; c <= sheet->Columns(); ++c)
      sheet->SetTitle(c, sheet->AddText(ColumnLetters(c)));
  }
  *out = RegisterSheet(std::move(sheet));
  if (*out == 0) {
    error = "too many worksheets are open";
    return false;
  }
  return true;
}

}  // namespace
}  // namespace wk

using namespace wk;

extern "C" {

int32_t GS_WINAPI WkLoadFile(const char* path, const WkLoadOptions* options, GsSheet* sheet,
                             char* error, int32_t errorSize) {
  if (sheet != nullptr) *sheet = 0;
  if (path == nullptr || path[0] == '\0' || sheet == nullptr) {
    PutError(error, errorSize, "no input file named");
    return 0;
  }
  std::string name = path;
  bool header = options == nullptr || options->header != 0;
  char delimiter = options != nullptr ? static_cast<char>(options->delimiter) : '\0';
  if (delimiter == '\0') {
    if (EndsWithNoCase(name, ".csv")) {
      delimiter = ',';
    } else if (EndsWithNoCase(name, ".tsv") || EndsWithNoCase(name, ".tab") ||
               EndsWithNoCase(name, ".txt")) {
      delimiter = '\t';
    } else {
      PutError(error, errorSize,
               name + ": not a worksheet file this library reads (.csv, .tsv, .tab or .txt)");
      return 0;
    }
  }
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    PutError(error, errorSize, name + ": " + std::strerror(errno));
    return 0;
  }
  std::string text;
  bool ok = false;
  {
    ByteSource source = ByteSource::FromFile(file);
    ok = Load(source, delimiter, header, sheet, text);
  }
  std::fclose(file);
  if (!ok) PutError(error, errorSize, name + ": " + text);
  return ok ? 1 : 0;
}

int32_t GS_WINAPI WkLoadBuffer(const char* data, size_t size, const WkLoadOptions* options,
                               GsSheet* sheet, char* error, int32_t errorSize) {
  if (sheet != nullptr) *sheet = 0;
  if ((data == nullptr && size != 0) || sheet == nullptr) {
    PutError(error, errorSize, "no input");
    return 0;
  }
  bool header = options == nullptr || options->header != 0;
  char delimiter = options != nullptr && options->delimiter != 0
                       ? static_cast<char>(options->delimiter)
                       : ',';
  ByteSource source = ByteSource::FromMemory(data != nullptr ? data : "", size);
  std::string text;
  bool ok = Load(source, delimiter, header, sheet, text);
  if (!ok) PutError(error, errorSize, text);
  return ok ? 1 : 0;
}

}  // extern "C"
