#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include <zelkit/frame/twips.h>
#include <zelkit/net/zftp.h>
#include <zelkit/widgets/zprogressbar.h>

using namespace zelkit;

// zFTP keeps its height at 1410 twips, so the shared table (tests/frame/one_twips_rule.h) does
// not fit it: the same rule is checked here on its width, its place and its children.
TEST(OneTwipsRule, SameTwipsSamePixelsOnTheFtpControl) {
    struct Row {
        int widthTwips;
        int widthPixels;
    };
    const Row rows[] = {{1508, 101}, {3007, 200}, {4807, 320}, {4808, 321}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.widthTwips);
        QWidget host;
        zFTP ftp;
        ftp.setSize(row.widthTwips, 3000);
        ftp.move(1508, 22);
        EXPECT_EQ(QSize(ftp.Width(), ftp.Height()), QSize(row.widthTwips, 1410));
        QWidget* w = ftp.widget(&host);
        EXPECT_EQ(w->geometry(), QRect(101, 1, row.widthPixels, 94));
        EXPECT_EQ(ftp.pbTransferStatus().widget()->geometry(),
                  twipsToPixels(ftp.pbTransferStatusGeometry()));
        EXPECT_EQ(QSize(ftp.pbTransferStatus().Width(), ftp.pbTransferStatus().Height()),
                  ftp.pbTransferStatusGeometry().size());
        const auto* label = w->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->geometry(), twipsToPixels(ftp.lblStatusGeometry()));
    }
}
