#pragma once

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "textio/text_file.h"

namespace alphacalc {

// What a handle wrote into a RecordingSink: its lines, and whether it closed the sink.
struct SinkRecord {
  QStringList lines;
  bool closed = false;
};

// A line sink, as the printer channel is one, that keeps what it takes in a SinkRecord. A line
// that comes after the close fails the test.
class RecordingSink : public LineSink {
 public:
  explicit RecordingSink(SinkRecord* record) : m_record(record) {}
  void WriteLine(const QString& line) override {
    EXPECT_FALSE(m_record->closed) << "line after the close: " << line.toStdString();
    m_record->lines.append(line);
  }
  void Close() override { m_record->closed = true; }

 private:
  SinkRecord* m_record;
};

} // namespace alphacalc
