// The text form of picture files (tools/picture/README.md): one statement a
// line, named after the record kinds, compiled to the bytes of a picture file
// of version 1.00 or 1.01, and listed back from such bytes, so that a picture
// can be read, changed and rebuilt.
//
//   version 1.01
//   origin 100 20
//   colour 14
//   line 0 0 639 349        # a comment
//   text 10 10 "КВАЛИКС"
//
// Listing a complete file (all N records readable, nothing after the last)
// and compiling the listing gives the same bytes again.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pictext {

struct CompileResult {
  bool ok = false;
  std::vector<std::uint8_t> bytes;  // the picture file when ok
  int line = 0;                     // where the error is (1-based), when not ok
  std::string error;
};

// Source text in UTF-8; the texts of text records become CP866.
CompileResult CompilePicture(std::string_view source);

struct Listing {
  std::string text;  // the statements, UTF-8; comments say what could not be listed
  // What LoadPicture returns for these bytes: 0 drawn (also when an undefined
  // kind ends the drawing), 1 no signature, 2 header cut short, 3 the file
  // ends in the record count, the kind table or a record the reader reaches.
  int reader_result = 0;
  bool complete = false;     // every record listed (the file may still hold more bytes)
  std::size_t trailing = 0;  // bytes after the last record when complete
};

Listing ListPicture(std::span<const std::uint8_t> bytes);

// The meaning of a LoadPicture result, for messages.
std::string_view ResultMeaning(int result);

}  // namespace pictext
