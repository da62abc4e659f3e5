#pragma once

#include <QStringList>
#include <QStringView>
#include <string>

#include "cli.h"

namespace zelkit::cli {

// Prints lines as printLine does, collecting the output into large blocks.
class LineWriter {
  public:
    explicit LineWriter(Io& io) : io_(io) { block_.reserve(kBlock * 2); }
    ~LineWriter() { flush(); }
    void line(QStringView text);
    void flush();

  private:
    static constexpr size_t kBlock = 1 << 16;
    Io& io_;
    std::string block_;
};

// Prints each item on a line.
void printLines(Io& io, const QStringList& lines);

}  // namespace zelkit::cli
