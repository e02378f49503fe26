/*
 * Converts between the text of a registry file and a RegTree, in both directions. Reading goes
 * line by line: each line is checked for encoding and forbidden characters, trimmed, and then
 * handled by its first character. A section line selects the current key, and the value lines
 * after it are stored there, so the order of lines matters. Writing walks the tree depth first and
 * escapes exactly what the reader unescapes. The first error stops the reading and leaves in the
 * tree whatever earlier lines added.
 */
#include "platform/registry/reg_file.h"

namespace qv::registry::detail {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool ValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3, code = lead & 0x07, least = 0x10000;
    } else {
      return false;
    }
    // The lead byte and its continuation bytes must all fit: E2 82 at the end leaves 2 bytes where
    // extra is 2, so it is refused before text[i + k] could run past the view.
    if (text.size() - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // The lead byte alone does not settle the range: E0 80 80 decodes to 0, below its least of
    // 0x800, and ED A0 80 decodes to the surrogate D800.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// Reads a quoted text starting at line[pos] == '"'; leaves pos after the
// closing quote. Only \\ and \" are escapes.
bool ReadQuoted(std::string_view line, size_t& pos, std::string& out, std::string& message) {
  out.clear();
  for (++pos; pos < line.size(); ++pos) {
    const char c = line[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c == '\\') {
      // A backslash that ends the line has nothing to escape, so it is reported as a missing
      // closing quote.
      if (pos + 1 == line.size()) break;
      const char next = line[++pos];
      if (next != '\\' && next != '"') {
        message = std::string("unknown escape \"\\") + next + "\" (write \\\\ for a backslash)";
        return false;
      }
      out += next;
    } else {
      out += c;
    }
  }
  message = "missing closing quote";
  return false;
}

void SkipBlanks(std::string_view line, size_t& pos) {
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
}

// "[HKEY_LOCAL_MACHINE\A\B]": the key, created with its parents.
bool ParseSection(std::string_view line, RegTree& tree, RegKey*& key, std::string& message) {
  if (line.back() != ']') {
    message = "expected \"]\" at the end of the key name";
    return false;
  }
  // The line starts with "[" and ends with "]", so it has at least two characters and the
  // subtraction cannot wrap. Only the last "]" closes the name; one inside a key name is kept.
  std::string_view inner = line.substr(1, line.size() - 2);
  const size_t cut = inner.find('\\');
  const std::string_view root_name = inner.substr(0, cut);
  Root root;
  if (!RootFromName(root_name, root)) {
    message = "unknown root key \"" + std::string(root_name) +
              "\" (expected HKEY_LOCAL_MACHINE or HKEY_CLASSES_ROOT)";
    return false;
  }
  KeyPath path;
  // Without a backslash the path stays empty and the section names the root itself.
  if (cut != std::string_view::npos) {
    std::string_view rest = inner.substr(cut + 1);
    for (;;) {
      const size_t next = rest.find('\\');
      const std::string_view name = rest.substr(0, next);
      // Catches a doubled backslash as well as one just before the "]".
      if (name.empty()) {
        message = "empty key name in \"" + std::string(line) + "\"";
        return false;
      }
      if (path.size() == kMaxKeyDepth) {
        message = "key nested deeper than " + std::to_string(kMaxKeyDepth) + " levels";
        return false;
      }
      path.emplace_back(name);
      if (next == std::string_view::npos) break;
      rest.remove_prefix(next + 1);
    }
  }
  bool added = false;
  key = &tree.Create(root, path, added);
  return true;
}

// "Name"="value" or @="value", into the key of the current section.
bool ParseValue(std::string_view line, RegKey* key, std::string& message) {
  std::string name;
  size_t pos = 0;
  if (line[0] == '@') {
    pos = 1;
  } else if (!ReadQuoted(line, pos, name, message)) {
    message = "value name: " + message;
    return false;
  }
  SkipBlanks(line, pos);
  if (pos == line.size() || line[pos] != '=') {
    message = "expected \"=\" after the value name";
    return false;
  }
  ++pos;
  SkipBlanks(line, pos);
  if (pos == line.size() || line[pos] != '"') {
    message = "expected a string value \"...\" (only string values are supported)";
    return false;
  }
  std::string data;
  if (!ReadQuoted(line, pos, data, message)) {
    message = "value: " + message;
    return false;
  }
  if (pos != line.size()) {
    message = "unexpected text after the value";
    return false;
  }
  // Tested after the syntax, so a malformed line before the first section reports its own error
  // rather than the missing section.
  if (key == nullptr) {
    message = "value before the first [key] section";
    return false;
  }
  // The name is empty for @ and also for "", so both spellings set the same value, which is
  // written back as @.
  key->SetValue(name, data);
  return true;
}

// Inverse of ReadQuoted: C:\a is written as "C:\\a". Line breaks are not escaped, so the text must
// hold none.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

void AppendSection(std::string& out, const RegKey& key, const std::string& full_name,
                   bool write_header) {
  if (write_header) {
    out += "\n[";
    out += full_name;
    out += "]\n";
    for (const RegValue& value : key.values) {
      if (value.name.empty()) {
        out += '@';
      } else {
        AppendQuoted(out, value.name);
      }
      out += '=';
      AppendQuoted(out, value.data);
      out += '\n';
    }
  }
  // Subkeys get a header even when they have no values; otherwise an empty key would vanish on the
  // next read.
  for (const RegKey& subkey : key.subkeys) {
    AppendSection(out, subkey, full_name + '\\' + subkey.name, true);
  }
}

}  // namespace

// On failure error holds the line number, counted from 1, and the reason. Empty text, or only
// blank lines and comments, succeeds without a header.
bool ParseRegFile(std::string_view text, RegTree& tree, ParseError& error) {
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  bool header_seen = false;
  RegKey* key = nullptr;
  error.line = 0;
  while (!text.empty()) {
    ++error.line;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Drops the one carriage return of a CRLF ending before StorableText runs, which refuses any
    // that remain.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!ValidUtf8(line)) {
      error.message = "not valid UTF-8 text";
      return false;
    }
    if (!StorableText(line)) {
      error.message = "carriage return or NUL character inside the line";
      return false;
    }
    line = Trim(line);
    // Comments are skipped only after the checks above, so they too must be valid UTF-8. They may
    // stand before the header.
    if (line.empty() || line[0] == ';') continue;

    if (!header_seen) {
      if (line != kRegFileHeader) {
        error.message = "expected \"" + std::string(kRegFileHeader) + "\" as the first line";
        return false;
      }
      header_seen = true;
    } else if (line[0] == '[') {
      if (!ParseSection(line, tree, key, error.message)) return false;
    } else if (line[0] == '"' || line[0] == '@') {
      if (!ParseValue(line, key, error.message)) return false;
    } else {
      error.message = "expected a [key] line or \"Name\"=\"value\"";
      return false;
    }
  }
  error = ParseError{};
  return true;
}

std::string FormatRegFile(const RegTree& tree) {
  std::string out(kRegFileHeader);
  out += '\n';
  for (Root root : {Root::LocalMachine, Root::ClassesRoot}) {
    const RegKey& key = tree.root(root);
    // A root gets a section of its own only when it has values; its subkeys carry the full name
    // and do not need it.
    AppendSection(out, key, RootName(root), !key.values.empty());
  }
  return out;
}

}  // namespace qv::registry::detail
