// engine/delimited/: the csv, tab and txt writer. Uses engine/core/ alone.
//
// Delimited text (FormatCode 18): csv, tab and txt files.
//
// A first line of variable names, then one line per record, CRLF line ends. A field that holds
// the delimiter, the quote character, CR or LF is quoted, with inner quote characters doubled;
// when no quote character is set, '"' quotes such fields all the same, since a field written
// bare would tear its record apart in every reader. Texts pass through as the host's bytes.
// Numbers are written in the shortest form that reads back to the same double, whatever the
// process locale; the values of Date variables as YYYY-MM-DD, with " HH:MM:SS" and ".fff"
// when they carry a time of day. Missing values, NaN and infinities are empty fields. A text
// in a numeric or date variable is written as it stands.
#include <array>
#include <cmath>
#include <string>

#include "engine/core/date_hub.h"
#include "engine/core/value_text.h"
#include "engine/core/writer.h"

namespace tblw {
namespace {

class DelimitedWriter : public Writer {
 public:
  explicit DelimitedWriter(WriterHost& host) : host_(host) {}

  Status begin(std::span<const Variable> variables) override {
    const TextSettings& text = host_.textSettings();
    delimiter_ = text.delimiter;
    quote_ = text.quote != 0 ? text.quote : '"';
    special_.fill(false);
    for (char c : {delimiter_, quote_, '\r', '\n'}) special_[static_cast<unsigned char>(c)] = true;
    variables_ = variables;
    // Asked once: on the pipeline's thread, a look into the environment for every record
    // would share its cache lines with the caller, who writes them for every value.
    out_ = &host_.output();
    line_.clear();
    for (size_t i = 0; i < variables.size(); ++i) {
      if (i != 0) line_.push_back(delimiter_);
      putText(line_, variables[i].name);
    }
    endLine(line_, 0);
    return out_->write(line_);
  }

  Status record(std::span<const Value> values, uint64_t recordIndex) override {
    line_.clear();
    if (Status s = layOutLine(values, recordIndex, line_); !s.ok()) return s;
    return out_->write(line_);
  }

  Status layOutRecord(std::span<const Value> values, uint64_t recordIndex,
                      LaneBlock& block) const override {
    return layOutLine(values, recordIndex, block.bytes);
  }

  Status finish() override { return Status::Ok(); }

  // Formatting and writing the lines costs as much as setting their values: a large table's
  // lines are made on the pipeline's thread.
  bool worthAPipeline() const override { return true; }
  bool takesLanes() const override { return true; }
  bool laysOutInLanes() const override { return true; }

  Status screen(std::span<const Value> values, uint64_t recordIndex) const override {
    for (size_t i = 0; i < values.size(); ++i) {
      const Value& v = values[i];
      if (v.kind == ValueKind::Number && variables_[i].type == VarType::Date &&
          std::isfinite(v.number) && !DateValueInRange(v.number))
        return DateFailure(variables_[i], v.number, recordIndex);
    }
    return Status::Ok();
  }

 private:
  // Appends the record's line to line.
  Status layOutLine(std::span<const Value> values, uint64_t recordIndex, std::string& line) const {
    const size_t start = line.size();
    for (size_t i = 0; i < values.size(); ++i) {
      if (i != 0) line.push_back(delimiter_);
      const Value& v = values[i];
      switch (v.kind) {
        case ValueKind::Missing: break;
        case ValueKind::Text: putText(line, v.text); break;
        case ValueKind::Number:
          if (Status s = putNumber(line, variables_[i], v.number, recordIndex); !s.ok()) {
            line.resize(start);
            return s;
          }
          break;
      }
    }
    endLine(line, start);
    return Status::Ok();
  }

  static Status DateFailure(const Variable& variable, double number, uint64_t recordIndex) {
    return Status::Fail(ErrorCode::DateOutOfRange, "column " + variable.name + ", record " +
                                                       std::to_string(recordIndex + 1) + ": " +
                                                       ShortestNumberText(number));
  }

  void putText(std::string& line, std::string_view text) const {
    bool quoted = false;
    for (char c : text) {
      if (special_[static_cast<unsigned char>(c)]) {
        quoted = true;
        break;
      }
    }
    if (!quoted) {
      line.append(text);
      return;
    }
    line.push_back(quote_);
    for (char c : text) {
      if (c == quote_) line.push_back(quote_);
      line.push_back(c);
    }
    line.push_back(quote_);
  }

  static Status putNumber(std::string& line, const Variable& variable, double number,
                          uint64_t recordIndex) {
    if (!std::isfinite(number)) return Status::Ok();
    if (variable.type != VarType::Date) {
      AppendShortestNumber(line, number);
      return Status::Ok();
    }
    if (!AppendIsoDateValue(line, number)) return DateFailure(variable, number, recordIndex);
    return Status::Ok();
  }

  // Ends the line that starts at start.
  void endLine(std::string& line, size_t start) const {
    // A line with one empty field would read as a blank line, which readers skip: the record
    // would vanish. An empty quoted field keeps it.
    if (line.size() == start && variables_.size() == 1) {
      line.push_back(quote_);
      line.push_back(quote_);
    }
    line.append("\r\n");
  }

  WriterHost& host_;
  Sink* out_ = nullptr;
  std::span<const Variable> variables_;
  char delimiter_ = ',';
  char quote_ = '"';
  std::array<bool, 256> special_{};  // the bytes that make a field quoted
  std::string line_;  // one line, its storage reused (record(), begin())
};

std::unique_ptr<Writer> MakeDelimitedWriter(WriterHost& host) {
  return std::make_unique<DelimitedWriter>(host);
}

const bool registered = RegisterWriter(18, &MakeDelimitedWriter);

}  // namespace
}  // namespace tblw
