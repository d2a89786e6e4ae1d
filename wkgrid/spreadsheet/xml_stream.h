// XML read as a stream with expat: elements and character data go to a handler as they come,
// so no part of a workbook is ever held as a tree. A document that declares entities is
// refused (worksheets never need them, and an entity bomb needs them), and no external entity
// is ever fetched.
#ifndef GRIDSEND_WKGRID_SPREADSHEET_XML_STREAM_H
#define GRIDSEND_WKGRID_SPREADSHEET_XML_STREAM_H

#include <cstdint>
#include <string>
#include <string_view>

namespace wk {

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  // name is the qualified name as written ("c", "table:table-cell"); attributes come as
  // name, value pairs ending with a null name.
  virtual void Start(const char* name, const char** attributes) = 0;
  virtual void End(const char* name) = 0;
  virtual void Characters(std::string_view text) = 0;
  // Non-empty: the handler found the document wrong and the parse stops with this message.
  std::string failure;
};

class XmlStream {
 public:
  explicit XmlStream(XmlHandler& handler);
  XmlStream(const XmlStream&) = delete;
  XmlStream& operator=(const XmlStream&) = delete;
  ~XmlStream();
  // Feeds bytes; last marks the end of the document. False with a message on an error.
  bool Feed(std::string_view bytes, bool last, std::string& error);
  // Stops the parse from within a handler (after failure is set).
  void Stop();
  // Where the event being handled begins, in bytes from the first byte fed.
  int64_t ByteIndex() const;
  // True once the document has shown a document type declaration.
  bool SawDoctype() const;

 private:
  void* parser_;  // XML_Parser
  XmlHandler& handler_;
};

// The value of attribute name among attributes, or null.
const char* XmlAttribute(const char** attributes, const char* name);
// The part of a qualified name after its prefix ("table:table-row" -> "table-row").
std::string_view XmlLocalName(const char* name);

}  // namespace wk

#endif
