/*
 * Builds message texts as strings, from the resource module or from the engine.
 */
#include "export/messages.h"

#include "outside/engine.h"
#include "platform/resource_module.h"

std::string LoadMessage(uint32_t id) {
  char text[1024];
  GsLoadString(GsGetResourceModule(), id, text, sizeof text);
  return text;
}

std::string EngineMessage(GsEnvironment handleOrCode) {
  const char* text = TBW_GetErrorMsg(handleOrCode);
  // A null text counts as empty, leaving just the line break.
  std::string message = text != nullptr ? text : "";
  message += '\n';
  return message;
}
