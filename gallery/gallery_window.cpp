/*
 * Builds one window that shows the library's controls at fixed pixel positions, gives them sample
 * content and wires a few together through their events. The constructor sets up the controls
 * section by section; the handlers it connects run later and reach labels and controls through the
 * shared Controls struct. A timer drives the progress bar from a counter kept there. The resizer
 * is attached last, over the finished layout, and detached first when the window goes.
 */
#include "gallery_window.h"

#include <QCheckBox>
#include <QColor>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <zelkit/browser/zbrowser.h>
#include <zelkit/engines/browser.h>
#include <zelkit/frame/colour.h>
#include <zelkit/frame/twips.h>
#include <zelkit/harvest/zcontentlist.h>
#include <zelkit/spin/zspineditor.h>
#include <zelkit/spin/zspinner.h>
#include <zelkit/widgets/zautoresize.h>
#include <zelkit/widgets/zframe.h>
#include <zelkit/widgets/zline.h>
#include <zelkit/widgets/zlistbox.h>
#include <zelkit/widgets/zprogressbar.h>
#include <zelkit/widgets/zsplitter.h>
#include <zelkit/widgets/zxpbutton.h>

namespace gallery {

using zelkit::pixelsToTwips;

namespace {

// The parent owns the label, so callers may drop the returned pointer.
QLabel* caption(const QString& text, QWidget* parent, int x, int y, int w = 260) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 18);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Long text wraps within w, so a note of several lines needs a larger h than the default single
// line.
QLabel* note(const QString& text, QWidget* parent, int x, int y, int w, int h = 18) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    l->setWordWrap(true);
    return l;
}

}  // namespace

// Members are destroyed in reverse order, so the ticker is gone before the progress bar its
// handler moves.
struct GalleryWindow::Controls {
    zelkit::zXpButton start{"cmdStart"}, reset{"cmdReset"}, disabled{"cmdDisabled"},
        spin{"cmdSpin"};
    zelkit::zProgressBar progress;
    zelkit::zLine line, divider;
    zelkit::zFrame frame;
    zelkit::zSplitter splitter;
    zelkit::zListbox listbox;
    zelkit::zContentList results;
    zelkit::zSpinner spinner;
    zelkit::zSpinEditor editor;
    zelkit::zAutoResize resizer;
    std::unique_ptr<zelkit::zBrowser> browser;
    QTemporaryDir pages;
    QTimer ticker;
    // The three labels belong to their parent widgets and are not deleted here; they are null
    // until the constructor makes them.
    QLabel* lastEvent = nullptr;
    QLabel* spun = nullptr;
    QLabel* frameState = nullptr;
    // Progress from 0 to 100, shared by the ticker, the Reset button and prepareScreenshot;
    // whoever changes it also passes it to the bar.
    int value = 0;
};

GalleryWindow::GalleryWindow() : c(std::make_unique<Controls>()) {
    setWindowTitle("Zelkit gallery");
    resize(780, 760);
    setAutoFillBackground(true);

    auto* title = new QLabel("Zelkit widgets", this);
    title->setGeometry(16, 8, 400, 26);
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.5);
    tf.setBold(true);
    title->setFont(tf);

    // --- buttons and the progress bar -------------------------------------------
    caption("zXpButton", this, 16, 40);
    // The rows hold references, so the loop sets up the members of Controls themselves, not
    // copies.
    struct {
        zelkit::zXpButton& b;
        const char* text;
        int x;
    } buttons[] = {
        {c->start, "&Start", 16}, {c->reset, "&Reset", 104}, {c->disabled, "Disabled", 192}};
    for (auto& b : buttons) {
        b.b.InitProperties();
        b.b.widget(this)->move(b.x, 62);
        // Positions are in pixels but setSize takes twips, hence the conversion here and for the
        // other controls.
        b.b.setSize(pixelsToTwips(80), pixelsToTwips(23));
        b.b.setCaption(b.text);
        // The ampersand marks the shortcut letter: "&Start" gives Alt+S, and the event label shows
        // plain "Start". The handlers copy the name because they outlive this pass of the loop.
        const QString name = QString(b.text).remove('&');
        b.b.MouseOver.connect([this, name] { c->lastEvent->setText("MouseOver " + name); });
        b.b.MouseOut.connect([this, name] { c->lastEvent->setText("MouseOut " + name); });
        b.b.Click.connect([this, name] { c->lastEvent->setText("Click " + name); });
    }
    c->disabled.setEnabled(false);
    // The handlers above look the label up only when an event comes, so it can be made after they
    // are connected.
    c->lastEvent =
        note("Move the mouse over a button, click it, or press Alt+S", this, 16, 90, 260);

    caption("zProgressBar", this, 16, 116);
    c->progress.InitProperties();
    c->progress.widget(this)->move(16, 138);
    c->progress.setSize(pixelsToTwips(256), pixelsToTwips(20));
    c->progress.setValue(0);
    // One step every 40 ms: a run from 0 to 100 takes 100 ticks, about four seconds.
    c->ticker.setInterval(40);
    QObject::connect(&c->ticker, &QTimer::timeout, this, [this] {
        // The counter stops at 100, so Start on a full bar gives one tick that changes nothing and
        // stops the timer again.
        c->value = std::min(c->value + 1, 100);
        c->progress.setValue(c->value);
        if (c->value >= 100) c->ticker.stop();
    });
    // Start does not touch the counter: a bar halted at 65 goes on with 66.
    c->start.Click.connect([this] { c->ticker.start(); });
    c->reset.Click.connect([this] {
        c->ticker.stop();
        c->value = 0;
        c->progress.setValue(0);
    });

    caption("zLine", this, 16, 166);
    c->line.InitProperties();
    c->line.widget(this)->move(16, 186);
    // The thickness is given in twips directly: 105 is 7 pixels at 15 twips a pixel.
    c->line.setSize(pixelsToTwips(256), 105);

    // --- the collapsible frame ----------------------------------------------------
    caption("zFrame", this, 16, 200);
    c->frame.InitProperties();
    // The controls below take this widget as parent, so their positions count from the frame's
    // corner and they move with it.
    QWidget* frame = c->frame.widget(this);
    frame->move(16, 222);
    c->frame.setSize(pixelsToTwips(256), pixelsToTwips(120));
    c->frame.setRaised(1);
    note("Controls placed on the frame; the +/- button collapses it to 400 twips.", frame, 10, 10,
         220, 36);
    auto* check = new QCheckBox("A check box on the frame", frame);
    check->setGeometry(10, 52, 220, 20);
    check->setChecked(true);
    c->frameState = note("Expanded", frame, 10, 80, 220);
    c->frame.ExpandCollapse.connect(
        [this] { c->frameState->setText(c->frame.Expanded() ? "Expanded" : "Collapsed"); });

    // --- spinner and spin editor ----------------------------------------------------
    caption("zSpinner", this, 16, 354);
    c->spinner.InitProperties();
    c->spinner.widget(this)->setGeometry(16, 376, 256, 64);
    // The groups allow 3 x 2 x 2 x 2 = 24 sentences; prepareScreenshot shows one of them.
    c->spinner.setText("{Good|Fine|Lovely} {morning|day}, {dear|kind} {reader|visitor}!");
    c->spin.InitProperties();
    c->spin.widget(this)->move(16, 448);
    c->spin.setSize(pixelsToTwips(80), pixelsToTwips(23));
    c->spin.setCaption("S&pin");
    c->spun = note("", this, 104, 450, 240);
    c->spin.Click.connect([this] { c->spun->setText(c->spinner.Spin()); });

    // --- a vertical line between the columns ------------------------------------------
    c->divider.InitProperties();
    c->divider.setHorizontal(false);
    c->divider.widget(this)->move(292, 44);
    // For the vertical line the thickness comes first and the length second; from y 44 it reaches
    // down to 472, just above the browser's caption.
    c->divider.setSize(105, pixelsToTwips(428));

    // --- splitter with the check list box and the results list ----------------------------
    caption("zSplitter with zListbox and zContentList", this, 312, 40, 440);
    c->splitter.InitProperties();
    QWidget* split = c->splitter.widget(this);
    split->move(312, 62);
    c->splitter.setSplitterWidth(90);
    // A bar in the window's own colour would be an invisible gap between the panes.
    c->splitter.setSplitterColor(zelkit::colourValue(QColor(150, 162, 180)));
    c->listbox.InitProperties();
    QWidget* list = c->listbox.widget(split);
    for (const char* item : {"engines/web.txt", "engines/news.txt", "engines/blogs.txt",
                             "scripts/signup.txt", "scripts/contact.txt"})
        c->listbox.AddItem(item);
    c->listbox.setSelected(0, true);
    c->listbox.setSelected(3, true);
    QWidget* res = c->results.widget(split);
    for (const char* item : {"Spinning turns one text into many.", "Harvested snippets land here.",
                             "Drag the bar to share the space.", "Items keep their order."})
        c->results.AddItem(item);
    // Both panes were made as children of the splitter's widget before they are handed over here.
    c->splitter.setChild1(list);
    c->splitter.setChild2(res);
    c->splitter.setSize(pixelsToTwips(450), pixelsToTwips(200));
    c->splitter.setSplitPercent(45);

    caption("zSpinEditor", this, 312, 276);
    c->editor.InitProperties();
    c->editor.widget(this)->setGeometry(312, 298, 200, 142);
    c->editor.setText("{red|green|blue|amber}");

    caption("zAutoResize", this, 528, 276, 240);
    note(
        "Resize the window: every control keeps its place and proportion, fonts "
        "included (not smaller than 4800 by 3000 twips).",
        this, 528, 298, 234, 90);

    // --- the embedded browser with a page loaded ------------------------------------
    // The visible engine when Chromium can run here, else the headless one.
    const bool visible = zelkit::platform::webEngineUsable();
    // The same flag picks the caption and the engine below, so the two agree.
    caption(visible ? "zBrowser (webengine)" : "zBrowser (lite: headless, nothing to show)", this,
            16, 482, 600);
    c->browser = std::make_unique<zelkit::zBrowser>(
        zelkit::platform::createBrowser(visible ? "webengine" : "lite"));
    c->browser->widget(this)->setGeometry(16, 504, 748, 240);
    // The page lies in a temporary folder that is removed together with Controls, so it stays on
    // disk while the window is in use.
    const QString page = c->pages.filePath("welcome.html");
    QFile f(page);
    // If the file cannot be opened, no navigation starts and the rest of the window still works.
    if (f.open(QIODevice::WriteOnly)) {
        f.write(
            "<html><body style='font-family:sans-serif;background:#f4f7fb'>"
            "<h2>Sign up for garden notes</h2><form action='/signup'>"
            "<p>Name <input name='name' value='Ann'> E-mail <input name='mail'></p>"
            "<p><label><input type='checkbox' name='news' checked> Weekly news</label> "
            "<select name='topic'><option>Herbs<option>Vegetables</select> "
            "<input type='submit' value='Join'></p></form></body></html>");
        // Closing writes out the buffered text, so the browser finds the whole page when it opens
        // the file.
        f.close();
        c->browser->Navigate2(QUrl::fromLocalFile(page).toString());
    }

    c->resizer.InitProperties();
    // Attached once the controls have their places at 780 by 760; a resize after construction,
    // such as main's --size, then moves them along.
    c->resizer.Attach(this);
}

// Defined here because Controls is incomplete in the header. The body runs before QWidget deletes
// the child widgets, so the resizer lets go and the controls are destroyed while the window still
// exists.
GalleryWindow::~GalleryWindow() {
    c->resizer.Attach(nullptr);
    c.reset();
}

bool GalleryWindow::browserReady() const {
    return c->browser && c->browser->Ready();
}

// Leaves the ticker alone, so the bar stays at 65 while main waits for the browser. The counter is
// set as well as the bar, so a later Start would go on from there.
void GalleryWindow::prepareScreenshot() {
    c->value = 65;
    c->progress.setValue(c->value);
    c->spun->setText("Lovely morning, kind reader!");
    c->lastEvent->setText("Click Start");
}

}  // namespace gallery
