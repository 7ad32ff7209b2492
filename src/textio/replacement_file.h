#pragma once

#include <QByteArray>

struct stat;

namespace alphacalc {

// A file replaced only by a complete one: the new text goes into a new file beside the one at
// name, which the writer renames over it once complete (TextFile::Replace::WhenComplete).
//
// Creates that new file for the regular file at name (existing: its stat; nullptr when there is
// none). A link stays a link: the file it leads to is the one replaced. Returns the new file's
// descriptor, with temporary its path and target the path it is to be renamed to. Returns -1 with
// err 0 when the file is to be written in place instead (a link that leads nowhere, a folder that
// takes no new file while the file in it may be written), and -1 with err set (an errno) when it
// may not be written at all; temporary and target are then empty.
int CreateReplacement(const QByteArray& name, const struct stat* existing, QByteArray& temporary,
                      QByteArray& target, int& err);

} // namespace alphacalc
