/*
 * Gathers lines as UTF-8 in one string and hands it to the output stream in large pieces, so that
 * many short lines cost few writes; the destructor writes what is left.
 */
#include "line_writer.h"

#include <ostream>

namespace zelkit::cli {

void LineWriter::line(QStringView text) {
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    qsizetype ascii = 0;
    while (ascii < n && p[ascii] < 0x80) ++ascii;
    if (ascii == n) {
        const size_t at = block_.size();
        block_.resize(at + size_t(n));
        for (qsizetype i = 0; i < n; ++i) block_[at + size_t(i)] = char(p[i]);
    } else {
        const QByteArray utf8 = text.toUtf8();  // the bytes printLine writes
        block_.append(utf8.constData(), size_t(utf8.size()));
    }
    block_.push_back('\n');
    // Tested after the append, so a line is not split between two writes and block_ may grow past
    // kBlock.
    if (block_.size() >= kBlock) flush();
}

void LineWriter::flush() {
    io_.out.write(block_.data(), std::streamsize(block_.size()));
    block_.clear();
}

void printLines(Io& io, const QStringList& lines) {
    LineWriter out(io);
    for (const QString& line : lines) out.line(line);
}

}  // namespace zelkit::cli
