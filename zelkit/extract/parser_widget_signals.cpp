// The Qt signals of zParserWidget: each control event is forwarded to the signal named after it.
#include <zelkit/extract/zparserwidget.h>

namespace zelkit {

void zParserWidget::forwardEvents() {
    zParser& c = control();
    forward(c.ExtractingUrls, &zParserWidget::extractingUrls);
    forward(c.Click, &zParserWidget::clicked);
    forward(c.DblClick, &zParserWidget::doubleClicked);
    forward(c.KeyDown, &zParserWidget::keyPressed);
    forward(c.KeyPress, &zParserWidget::keyTyped);
    forward(c.KeyUp, &zParserWidget::keyReleased);
    forward(c.MouseDown, &zParserWidget::mousePressed);
    forward(c.MouseMove, &zParserWidget::mouseMoved);
    forward(c.MouseUp, &zParserWidget::mouseReleased);
    forward(c.WhoisReady, &zParserWidget::whoisReady);
    forward(c.AfterOneTextReplacement, &zParserWidget::textReplaced);
}

}  // namespace zelkit
