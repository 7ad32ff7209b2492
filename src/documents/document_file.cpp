#include "documents/document_file.h"

#include <string_view>

#include "textio/text_file.h"

namespace alphacalc {

void WriteFileWhenComplete(const QString& path, const QByteArray& bytes) {
  // The bytes go out as they are: the code page is never used.
  TextFile out(CodePage::Utf8());
  out.CreateForWriting(path, TextFile::Replace::WhenComplete);
  out.WriteEncoded(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  out.CloseTextFile();
}

} // namespace alphacalc
