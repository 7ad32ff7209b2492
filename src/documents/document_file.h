#pragma once

#include <QByteArray>
#include <QString>

// Writing a document's bytes to a file.
namespace alphacalc {

// Writes bytes to the file at path, replacing an existing file only once the new one is complete
// (TextFile::Replace::WhenComplete: a failure leaves the old file as it was); "-" is standard
// output. Failures are raised as InputOutputError.
void WriteFileWhenComplete(const QString& path, const QByteArray& bytes);

} // namespace alphacalc
