// Spins a text into random variants with zSpinner: every {a|b|c} group becomes one of its
// choices.
//
//   example_spin_text [COUNT] [TEXT]
#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include <zelkit/spin/zspinner.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 3;
    const QString text = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                  : QStringLiteral("{Hello|Hi|Good morning}, {world|everyone}!");

    zelkit::zSpinner spinner;
    spinner.InitProperties();
    spinner.setText(text);
    for (int i = 0; i < count; ++i) {
        // Malformed spin text (an unclosed brace) gives an empty variant.
        const QString variant = spinner.Spin();
        if (variant.isEmpty()) {
            std::fprintf(stderr, "example_spin_text: the text is not valid spin text\n");
            return 1;
        }
        std::printf("%s\n", qPrintable(variant));
    }
    return 0;
}
