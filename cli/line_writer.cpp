#include "line_writer.h"

#include <ostream>
#include <string>

namespace zelkit::cli {

void printLines(Io& io, const QStringList& lines) {
    constexpr size_t kBlock = 1 << 16;
    std::string block;
    block.reserve(kBlock * 2);
    for (const QString& line : lines) {
        const char16_t* p = reinterpret_cast<const char16_t*>(line.constData());
        const qsizetype n = line.size();
        qsizetype ascii = 0;
        while (ascii < n && p[ascii] < 0x80) ++ascii;
        if (ascii == n) {
            const size_t at = block.size();
            block.resize(at + size_t(n));
            for (qsizetype i = 0; i < n; ++i) block[at + size_t(i)] = char(p[i]);
        } else {
            const QByteArray utf8 = line.toUtf8();  // the bytes printLine writes
            block.append(utf8.constData(), size_t(utf8.size()));
        }
        block.push_back('\n');
        if (block.size() >= kBlock) {
            io.out.write(block.data(), std::streamsize(block.size()));
            block.clear();
        }
    }
    io.out.write(block.data(), std::streamsize(block.size()));
}

}  // namespace zelkit::cli
