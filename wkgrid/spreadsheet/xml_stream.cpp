/*
 * Runs an expat parser and passes its events to an XmlHandler. Feed pushes bytes into XML_Parse,
 * which calls the functions below; they find the handler through a Context kept as the parser's
 * user data. A handler refuses a document by filling failure: the callback then stops the parser,
 * and Feed returns that text as its error. Pieces are fed in document order, the final one with
 * last set.
 */
#include "wkgrid/spreadsheet/xml_stream.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace wk {
namespace {

struct Context {
  XmlHandler* handler;
  XML_Parser parser;
  bool doctype = false;
};

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* c = static_cast<Context*>(data);
  c->handler->Start(name, attributes);
  if (!c->handler->failure.empty()) XML_StopParser(c->parser, XML_FALSE);
}
void OnEnd(void* data, const XML_Char* name) {
  auto* c = static_cast<Context*>(data);
  c->handler->End(name);
  if (!c->handler->failure.empty()) XML_StopParser(c->parser, XML_FALSE);
}
// The text has no NUL at its end, and expat may split one run over several calls, so a handler
// must join the pieces itself.
void OnText(void* data, const XML_Char* text, int length) {
  auto* c = static_cast<Context*>(data);
  c->handler->Characters(std::string_view(text, static_cast<std::size_t>(length)));
  if (!c->handler->failure.empty()) XML_StopParser(c->parser, XML_FALSE);
}
// Called as the declaration is read, before the elements that could refer to the entity.
void OnEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int,
                         const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
  auto* c = static_cast<Context*>(data);
  c->handler->failure = "the XML declares entities, which no worksheet needs: refused";
  XML_StopParser(c->parser, XML_FALSE);
}

void OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  static_cast<Context*>(data)->doctype = true;
}

}  // namespace

XmlStream::XmlStream(XmlHandler& handler) : handler_(handler) {
  // An encoding given here overrides the one the document's own XML declaration names.
  XML_Parser p = XML_ParserCreate("UTF-8");
  if (p == nullptr) throw std::bad_alloc();
  auto* c = new Context{&handler, p};
  XML_SetUserData(p, c);
  XML_SetElementHandler(p, OnStart, OnEnd);
  XML_SetCharacterDataHandler(p, OnText);
  XML_SetEntityDeclHandler(p, OnEntityDeclaration);
  XML_SetStartDoctypeDeclHandler(p, OnDoctype);
  // External entities and parameter entities are never resolved.
  XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
  parser_ = p;
}

XmlStream::~XmlStream() {
  auto p = static_cast<XML_Parser>(parser_);
  // The Context is reachable only through the parser, so it is deleted before the parser is freed.
  delete static_cast<Context*>(XML_GetUserData(p));
  XML_ParserFree(p);
}

int64_t XmlStream::ByteIndex() const {
  return static_cast<int64_t>(XML_GetCurrentByteIndex(static_cast<XML_Parser>(parser_)));
}

bool XmlStream::SawDoctype() const {
  return static_cast<Context*>(XML_GetUserData(static_cast<XML_Parser>(parser_)))->doctype;
}

void XmlStream::Stop() { XML_StopParser(static_cast<XML_Parser>(parser_), XML_FALSE); }

bool XmlStream::Feed(std::string_view bytes, bool last, std::string& error) {
  auto p = static_cast<XML_Parser>(parser_);
  while (true) {
    // XML_Parse takes an int length, so larger input goes in pieces of at most 1,073,741,823
    // bytes: 3 GiB takes four calls, the fourth with 3 bytes. Only the piece that reaches the end
    // of bytes may carry last.
    const std::size_t n = std::min<std::size_t>(bytes.size(), INT_MAX / 2);
    const XML_Status status =
        XML_Parse(p, bytes.data(), static_cast<int>(n), last && n == bytes.size());
    // Tested before the status, since a stopped parse also returns an error status and would hide
    // the handler's message.
    if (!handler_.failure.empty()) {
      error = handler_.failure;
      return false;
    }
    if (status != XML_STATUS_OK) {
      error = std::string("the XML is damaged at line ") +
              std::to_string(XML_GetCurrentLineNumber(p)) + ": " +
              XML_ErrorString(XML_GetErrorCode(p));
      return false;
    }
    bytes.remove_prefix(n);
    if (bytes.empty()) return true;
  }
}

// Compares the whole qualified name, prefix included; the value belongs to the attribute array and
// is not copied.
const char* XmlAttribute(const char** attributes, const char* name) {
  for (const char** a = attributes; a != nullptr && *a != nullptr; a += 2) {
    if (std::strcmp(name, a[0]) == 0) return a[1];
  }
  return nullptr;
}

std::string_view XmlLocalName(const char* name) {
  const char* colon = std::strchr(name, ':');
  return colon != nullptr ? std::string_view(colon + 1) : std::string_view(name);
}

}  // namespace wk
