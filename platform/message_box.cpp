/*
 * Hands message boxes to the installed presenter; without one, prints the text to standard error
 * and picks the answer from the box type's button nibble.
 */
#include "platform/message_box.h"

#include <cstdio>

namespace platform {
namespace {

MessagePresenter* g_presenter = nullptr;

int DefaultAnswer(unsigned type) {
  // MB_YESNO | MB_ICONQUESTION (0x24) masks to 0x4 and answers IDYES; MB_OKCANCEL answers IDOK.
  switch (type & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    default:
      return IDOK;
  }
}

}  // namespace

MessagePresenter* SetMessagePresenter(MessagePresenter* presenter) {
  MessagePresenter* previous = g_presenter;
  g_presenter = presenter;
  return previous;
}

int ShowMessage(const std::string& text, unsigned type, unsigned helpId) {
  if (g_presenter != nullptr) return g_presenter->Show(text, type, helpId);
  std::fprintf(stderr, "%s: %s\n", kAppCaption, text.c_str());
  return DefaultAnswer(type);
}

}  // namespace platform
