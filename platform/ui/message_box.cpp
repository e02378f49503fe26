#include "platform/ui/message_box.h"

#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/eventlog/eventlog.h"

namespace qv::ui {
namespace {

std::mutex handler_mutex;
MessageBoxHandler handler;  // guarded by handler_mutex; empty: the event log

eventlog::Kind KindOf(unsigned style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
      return eventlog::Kind::Error;
    case MB_ICONEXCLAMATION:
      return eventlog::Kind::Warning;
    default:
      return eventlog::Kind::Information;
  }
}

// The answer of a process without windows: the report goes to the log.
int LogMessage(const std::string& text, const std::string& caption, unsigned style) {
  try {
    // Nobody to tell if the log cannot be written either.
    (void)eventlog::Report("Corvena", KindOf(style), 0, 0, {caption, text});
  } catch (const std::exception&) {  // allocation only
  }
  return IDOK;
}

}  // namespace

void SetMessageBoxHandler(MessageBoxHandler new_handler) {
  std::lock_guard lock(handler_mutex);
  handler = std::move(new_handler);
}

int MessageBox(const std::string& text, const std::string& caption, unsigned style) {
  MessageBoxHandler current;
  try {
    {
      std::lock_guard lock(handler_mutex);
      current = handler;  // called unlocked: it may show a dialog for a long time
    }
    if (current) return current(text, caption, style);
  } catch (...) {
    // A handler that fails, with whatever it throws, must not lose the
    // message: it goes to the log instead.
  }
  return LogMessage(text, caption, style);
}

}  // namespace qv::ui
