// CQVException: the library's one exception class, raised by the clock when
// a system time conversion fails, and its report.
//
// It carries a message number and a product row (the message comes from that
// product's message file, the caption is the product's name) or a text of
// its own, and optionally an operating-system error whose number and text
// are added to the report.
//
//   try { auto now = HoraLocalAtual(); }
//   catch (const CQVException& e) { e.ReportError(); }
//
// Thrown by value and caught by reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CQVException {
 public:
  CQVException(int32_t message_number, int32_t product_row, int32_t system_error);
  CQVException(std::string text, int32_t product_row, int32_t system_error);
  virtual ~CQVException() = default;

  // Copies the message text into buffer, cut to size - 1 bytes and
  // terminated. Returns false when size is 0.
  virtual bool GetErrorMessage(char* buffer, size_t size) const;
  // Shows the report (or logs it, in a process without windows) and returns
  // the message box's answer.
  virtual int ReportError(unsigned style = 0) const;
  // The text; when the exception has none, the numbered message of its
  // product's message file (empty when the file lacks the number).
  virtual std::string MessageText() const;

  int32_t message_number() const { return message_number_; }
  int32_t product_row() const { return product_row_; }
  int32_t system_error() const { return system_error_; }

 private:
  int32_t message_number_;  // 0 when the exception carries its own text
  int32_t product_row_;     // a row of the product table, 1 to 27
  int32_t system_error_;    // errno-style operating-system error, 0 for none
  std::string text_;        // code page 1252; empty when the message comes from the file
};
