/*
 * Tests the widgets that wrap the controls from two sides: each event of a control comes out as a
 * Qt signal, and each property can be written, read back and watched through its NOTIFY signal.
 * Two static tables drive the broad tests, one row per event and at least one per property. A row
 * names its widget class as text, and make() turns that name into a new widget. The broad tests
 * also compare the tables with the control headers and the meta-objects, so an event or property
 * added without a row fails here. The remaining tests follow single controls by hand, covering
 * argument values, handlers that change an argument, and a widget deleted before its control.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

#include <zelkit/browser/zbrowserwidget.h>
#include <zelkit/extract/zparserwidget.h>
#include <zelkit/harvest/zcontentlistwidget.h>
#include <zelkit/harvest/zwebarticlegeneratorwidget.h>
#include <zelkit/net/zftpwidget.h>
#include <zelkit/spin/zspineditorwidget.h>
#include <zelkit/spin/zspinnerwidget.h>
#include <zelkit/widgets/zframewidget.h>
#include <zelkit/widgets/zlinewidget.h>
#include <zelkit/widgets/zlistboxwidget.h>
#include <zelkit/widgets/zprogressbarwidget.h>
#include <zelkit/widgets/zsplitterwidget.h>
#include <zelkit/widgets/zxpbuttonwidget.h>

#include "designer/control_widgets.h"

using namespace zelkit;

namespace {

// Raises `event` with each argument's default value (0, "", false).
template <class... A>
void raise(Event<A...>& event) {
    // Handlers may take their arguments by reference, as the KeyPress handler further down does,
    // so the defaults need named storage that outlives the call. The decay strips any reference
    // from the types, and the braces zero the numbers. An event without arguments gets an empty
    // tuple and is called with nothing.
    std::tuple<std::decay_t<A>...> args{};
    std::apply([&](auto&... a) { event(a...); }, args);
}

// Looks the class up by its full name, such as "zelkit::zLineWidget", and makes it without a
// parent, so the returned pointer is its owner. An unknown name gives null. The tests use the
// result directly, so a table row must spell the class exactly as everyWidgetClass() does.
std::unique_ptr<QWidget> make(const QByteArray& widgetClass) {
    for (const WidgetClass& c : everyWidgetClass())
        if (widgetClass == c.className) return std::unique_ptr<QWidget>(c.make(nullptr));
    return nullptr;
}

// One event of one control. The event is the member's name as the control's header spells it,
// because it is compared with the names read from that header. The signal is a normalized
// signature without spaces, the form in which the meta-object looks it up.
struct EventRow {
    const char* widgetClass;
    const char* control;  // its header: zelkit/<folder>/<control in lower case>.h
    const char* event;
    const char* signal;
    std::function<void(ControlWidget&)> raise;
};

// Builds a row from the control's bare name. ROW(zFrame, "widgets", Resized, "resized()") gives
// the class "zelkit::zFrameWidget", the path "zelkit/widgets/zFrame" and a lambda that casts to
// zFrameWidget and raises control().Resized. The static_cast is valid because the test makes the
// widget from the class name in the same row.
#define ROW(W, folder, Event, signal)                                                   \
    EventRow {                                                                          \
        "zelkit::" #W "Widget", "zelkit/" folder "/" #W, #Event, signal,                \
            [](ControlWidget& w) { raise(static_cast<W##Widget&>(w).control().Event); } \
    }
// Expands to three rows, for controls whose mouse events carry button, shift state and place. A
// control whose mouse signal has other arguments, such as zContentList with mouseMoved(), needs a
// ROW of its own.
#define MOUSE(W, folder)                                                \
    ROW(W, folder, MouseDown, "mousePressed(int,int,double,double)"),   \
        ROW(W, folder, MouseMove, "mouseMoved(int,int,double,double)"), \
        ROW(W, folder, MouseUp, "mouseReleased(int,int,double,double)")
// The key signals carry numbers, so a handler that wants to alter a key has to use the control's
// event instead.
#define KEYS(W, folder)                                                                            \
    ROW(W, folder, KeyDown, "keyPressed(int,int)"), ROW(W, folder, KeyUp, "keyReleased(int,int)"), \
        ROW(W, folder, KeyPress, "keyTyped(int)")
// Fits controls where both clicks map to signals without arguments. The list controls map Click to
// currentRowChanged and so are written with ROW.
#define CLICKS(W, folder) \
    ROW(W, folder, Click, "clicked()"), ROW(W, folder, DblClick, "doubleClicked()")

// Every event of every control with a widget, and the signal it raises.
const std::vector<EventRow>& eventRows() {
    // Built on the first call and shared by the tests. The Change row of zSpinner is written out
    // by hand because it sets a text through the control instead of calling the event. That way
    // the signal count covers the whole path of a text change, not just the event's own
    // connection.
    static const std::vector<EventRow> rows = {
        ROW(zXpButton, "widgets", Click, "clicked()"),
        MOUSE(zXpButton, "widgets"),
        KEYS(zXpButton, "widgets"),
        ROW(zXpButton, "widgets", MouseOver, "mouseEntered()"),
        ROW(zXpButton, "widgets", MouseOut, "mouseLeft()"),
        ROW(zFrame, "widgets", ExpandCollapse, "toggled(bool)"),
        ROW(zFrame, "widgets", Click, "clicked()"),
        MOUSE(zFrame, "widgets"),
        ROW(zFrame, "widgets", Resized, "resized()"),
        ROW(zFrame, "widgets", ButtonClick, "buttonClicked()"),
        ROW(zListbox, "widgets", Click, "currentRowChanged(int,bool)"),
        MOUSE(zListbox, "widgets"),
        ROW(zListbox, "widgets", RetrievingSelectedItems, "selectedItemRetrieved(int,QString)"),
        ROW(zListbox, "widgets", RetrievingAllItems, "itemRetrieved(bool,QString)"),
        ROW(zListbox, "widgets", RetrievingSelectedItemsComplete, "selectedItemsRetrieved()"),
        ROW(zListbox, "widgets", RetrievingAllItemsComplete, "allItemsRetrieved()"),
        ROW(zSplitter, "widgets", Resized, "resized()"),
        {"zelkit::zSpinnerWidget", "zelkit/spin/zSpinner", "Change", "textChanged(QString)",
         [](ControlWidget& w) { static_cast<zSpinnerWidget&>(w).control().setText("changed"); }},
        ROW(zSpinner, "spin", OnTextSelect, "textSelected()"),
        CLICKS(zSpinner, "spin"),
        KEYS(zSpinner, "spin"),
        MOUSE(zSpinner, "spin"),
        KEYS(zSpinEditor, "spin"),
        MOUSE(zSpinEditor, "spin"),
        CLICKS(zSpinEditor, "spin"),
        ROW(zParser, "extract", ExtractingUrls, "extractingUrls(QString)"),
        CLICKS(zParser, "extract"),
        KEYS(zParser, "extract"),
        MOUSE(zParser, "extract"),
        ROW(zParser, "extract", WhoisReady, "whoisReady(QString)"),
        ROW(zParser, "extract", AfterOneTextReplacement, "textReplaced()"),
        CLICKS(zBrowser, "browser"),
        KEYS(zBrowser, "browser"),
        MOUSE(zBrowser, "browser"),
        ROW(zBrowser, "browser", DocumentComplete, "documentCompleted(QString)"),
        ROW(zBrowser, "browser", NavigateError, "navigationFailed(QVariant,QVariant,QVariant)"),
        ROW(zBrowser, "browser", ReadingSavedValues, "savedValueRead(QString)"),
        ROW(zBrowser, "browser", BatchStarted, "batchStarted()"),
        ROW(zBrowser, "browser", BatchComplete, "batchFinished()"),
        ROW(zBrowser, "browser", BeforeAddingLinkToListBox, "linkFound(QString)"),
        ROW(zBrowser, "browser", TextExtractedComplete,
            "textExtracted(QString,QString,bool,bool,bool)"),
        ROW(zBrowser, "browser", Msg, "message(QString)"),
        ROW(zBrowser, "browser", NavigatingFirstUrlOfBatch, "firstSiteOpening()"),
        ROW(zBrowser, "browser", SkipButtonClicked, "skipClicked()"),
        ROW(zBrowser, "browser", ReadingCombo, "comboRequested(int,QString)"),
        ROW(zBrowser, "browser", PageTimeout, "pageTimedOut(int,QString)"),
        ROW(zBrowser, "browser", SiteFailed, "siteFailed(int,QString,QString)"),
        ROW(zBrowser, "browser", FormValuesFileMissing, "formValuesFileMissing(int,QString)"),
        ROW(zContentList, "harvest", Click, "currentRowChanged(int)"),
        ROW(zContentList, "harvest", DblClick, "doubleClicked()"),
        ROW(zContentList, "harvest", ResearchComplete, "researchFinished()"),
        ROW(zContentList, "harvest", RghtClick, "rightClicked()"),
        ROW(zContentList, "harvest", OutputCode, "pageFetched(QString)"),
        ROW(zContentList, "harvest", ExtractedLineWithoutFiltering, "lineExtracted(QString)"),
        ROW(zContentList, "harvest", ContentParserError,
            "parserError(QString,QString,bool,QString)"),
        ROW(zContentList, "harvest", MouseMove, "mouseMoved()"),
        ROW(zContentList, "harvest", BeforeAddingItem, "itemAboutToBeAdded(QString)"),
        ROW(zWebArticleGenerator, "harvest", Click, "currentRowChanged(int)"),
        ROW(zWebArticleGenerator, "harvest", DblClick, "doubleClicked()"),
        ROW(zWebArticleGenerator, "harvest", RghtClick, "rightClicked()"),
        ROW(zWebArticleGenerator, "harvest", ResearchComplete, "researchFinished()"),
        ROW(zWebArticleGenerator, "harvest", AreaNotFound, "areaNotFound(QString)"),
        ROW(zWebArticleGenerator, "harvest", OutputCode, "pageFetched(QString)"),
        ROW(zWebArticleGenerator, "harvest", BeforeAddingItem, "itemAboutToBeAdded(QString)"),
    };
    return rows;
}

// The events a control's public header declares ("Event<...> Name;").
QSet<QString> declaredEvents(const QString& header) {
    QFile f(QStringLiteral(ZK_SOURCE_DIR "/") + header);
    // A header that cannot be opened gives the empty set, which then differs from the rows listed
    // for that control.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(f.readAll());
    // Line comments go first, so that an event declaration quoted in a comment is not counted.
    text.remove(QRegularExpression("//[^\n]*"));
    QSet<QString> names;
    // The argument list may hold nested templates and line breaks, but no semicolon or brace,
    // which keeps a match inside one declaration. "Event<int16_t&> KeyPress;" gives KeyPress.
    const QRegularExpression event(R"(\bEvent<[^;{}]*>\s+(\w+)\s*;)");
    for (auto m = event.globalMatch(text); m.hasNext();) names << m.next().captured(1);
    return names;
}

}  // namespace

// Works on names and meta-objects alone and raises nothing; whether the signals are really emitted
// is left to the next test.
TEST(ControlSignals, EveryEventOfEveryControlHasItsSignalAndEveryPropertyANotify) {
    for (const WidgetClass& c : everyWidgetClass()) {
        SCOPED_TRACE(c.className);
        const auto w = make(c.className);
        const QMetaObject* meta = w->metaObject();
        // The events the control declares are those the table lists for it.
        QString header;
        QSet<QString> listed;
        for (const EventRow& r : eventRows()) {
            // The QByteArray makes this a comparison of characters; two const char pointers would
            // be compared by address.
            if (QByteArray(r.widgetClass) != c.className) continue;
            // The table keeps the control's own capitals while the headers are in lower case, so
            // "zelkit/widgets/zXpButton" becomes "zelkit/widgets/zxpbutton.h". Each row of a class
            // gives the same path.
            header = QString(r.control).toLower() + ".h";
            listed << r.event;
            // indexOfSignal gives -1 for a signature it does not know, including one that differs
            // in an argument type.
            EXPECT_GE(meta->indexOfSignal(r.signal), 0) << r.event << " -> " << r.signal;
        }
        // The header stays empty for a class without rows. The controls known to have no events
        // are checked by name after the loop.
        if (!header.isEmpty()) {
            // Equality of the sets catches both directions: an event declared without a row, and a
            // row whose event has left the header.
            EXPECT_EQ(declaredEvents(header), listed);
        }
        // A meta-object numbers inherited properties first, so starting at ControlWidget's count
        // skips those of QObject, QWidget and ControlWidget and leaves what the control's widget
        // adds.
        for (int i = ControlWidget::staticMetaObject.propertyCount(); i < meta->propertyCount();
             ++i) {
            const QMetaProperty p = meta->property(i);
            SCOPED_TRACE(p.name());
            // Ends the test at once, because the checks below need a valid NOTIFY method.
            ASSERT_TRUE(p.hasNotifySignal());
            const QMetaMethod notify = p.notifySignal();
            // For a QString property such as caption, captionChanged(QString) passes and so would
            // a signal without arguments. A signal with another type or a second argument fails.
            EXPECT_TRUE(
                notify.parameterCount() == 0 ||
                (notify.parameterCount() == 1 && notify.parameterMetaType(0) == p.metaType()))
                << "the NOTIFY signal carries the property's value or nothing";
        }
    }
    // The controls without events: their widgets have NOTIFY signals only.
    EXPECT_TRUE(declaredEvents("zelkit/widgets/zline.h").isEmpty());
    EXPECT_TRUE(declaredEvents("zelkit/widgets/zprogressbar.h").isEmpty());
    EXPECT_TRUE(declaredEvents("zelkit/net/zftp.h").isEmpty());
}

// Raises each row's event on a widget of its own, so signals from one row cannot add to the count
// of another.
TEST(ControlSignals, EachEventTheControlRaisesEmitsItsSignalOnce) {
    for (const EventRow& r : eventRows()) {
        SCOPED_TRACE(std::string(r.widgetClass) + " " + r.event);
        const auto w = make(r.widgetClass);
        // The digit 2 is what Qt's SIGNAL() macro puts in front of a signature, and the text form
        // of QSignalSpy expects it: "clicked()" is passed as "2clicked()".
        QSignalSpy spy(w.get(), QByteArray("2") + r.signal);
        ASSERT_TRUE(spy.isValid());
        r.raise(*qobject_cast<ControlWidget*>(w.get()));
        // Exactly one: zero means the event is not connected to its signal, and two means it is
        // connected twice or reaches the signal by two paths.
        EXPECT_EQ(spy.count(), 1);
    }
}

// The rows above raise default values, which cannot show an argument lost or swapped. Here each
// value is distinct.
TEST(ControlSignals, CarryTheEventsArguments) {
    zXpButtonWidget button;
    QSignalSpy pressed(&button, &zXpButtonWidget::mousePressed);
    QSignalSpy typed(&button, &zXpButtonWidget::keyTyped);
    // The events work with int16_t and float, while the signals carry int and double. 3.5 and 4.25
    // are exact in binary, so they compare equal after widening.
    int16_t b = 1, shift = 2, ascii = 'a';
    float x = 3.5f, y = 4.25f;
    button.control().MouseDown(b, shift, x, y);
    button.control().KeyPress(ascii);
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.first(), (QVariantList{1, 2, 3.5, 4.25}));
    EXPECT_EQ(typed.first(), QVariantList{int('a')});

    zListboxWidget list;
    list.control().AddItem("a");
    list.control().AddItem("b");
    QSignalSpy current(&list, &zListboxWidget::currentRowChanged);
    // Row 1 is selected before it becomes current, so the first signal recorded must already carry
    // true next to the row.
    list.control().setSelected(1, true);
    list.control().setListIndex(1);
    EXPECT_EQ(current.first(), (QVariantList{1, true}));

    zFrameWidget frame;
    QSignalSpy toggled(&frame, &zFrameWidget::toggled);
    // ExpandCollapse is raised without an argument, so the bool in toggled has to come from the
    // control's state. The state is therefore set first.
    frame.control().setExpanded(false);
    frame.control().ExpandCollapse();
    EXPECT_EQ(toggled.first(), QVariantList{false});

    zBrowserWidget browser;
    QSignalSpy completed(&browser, &zBrowserWidget::documentCompleted);
    QVariant url = QString("http://127.0.0.1/done");
    // The signal passes on the second argument alone, turned from a QVariant into a QString.
    browser.control().DocumentComplete(nullptr, url);
    EXPECT_EQ(completed.first(), QVariantList{QString("http://127.0.0.1/done")});

    zContentListWidget results;
    results.control().results().AddItem("first");
    QSignalSpy row(&results, &zContentListWidget::currentRowChanged);
    // Click carries no row, so the row has to be read from the inner list, which must have its
    // index set beforehand. Setting the index may signal as well, which is why the last signal is
    // checked and the count is a minimum.
    results.control().results().lstResults().setListIndex(0);
    results.control().Click();
    ASSERT_GE(row.count(), 1);
    EXPECT_EQ(row.last(), QVariantList{0});
}

TEST(ControlSignals, AHandlerOfTheControlsEventStillChangesItsArgument) {
    // The signal carries the value; a handler that cancels a key does it through the event.
    zSpinEditorWidget editor;
    editor.control().KeyPress.connect([](int16_t& ascii) { ascii = 0; });
    QSignalSpy typed(&editor, &zSpinEditorWidget::keyTyped);
    int16_t ascii = 'x';
    // The argument goes by reference to the connected handlers. 'x' goes in, the handler writes 0
    // and the caller's variable holds 0 afterwards, while keyTyped is still emitted once.
    editor.control().KeyPress(ascii);
    EXPECT_EQ(ascii, 0);
    EXPECT_EQ(typed.count(), 1);
}

TEST(ControlSignals, AWidgetDeletedBeforeItsControlLeavesNoHandlerBehind) {
    // Here the control comes first and hands out its widget through widget(), the reverse of the
    // other tests, where the widget is made first.
    zXpButton button;
    QWidget* w = button.widget();
    // The text form of the signal is needed because the pointer is a plain QWidget, which has no
    // clicked member to point at.
    QSignalSpy clicked(w, SIGNAL(clicked()));
    button.Click();
    EXPECT_EQ(clicked.count(), 1);
    // The control outlives this widget. The handler that emits clicked() must go away with the
    // widget, or the next Click would call into freed memory.
    delete w;
    button.Click();  // reaches no deleted widget
    // Asking for the widget again after the deletion makes a new one of the same class, not the
    // old pointer.
    EXPECT_EQ(button.widget()->metaObject()->className(), QByteArray("zelkit::zXpButtonWidget"));
    QSignalSpy again(button.widget(), SIGNAL(clicked()));
    button.Click();
    EXPECT_EQ(again.count(), 1) << "the new widget signals once";
}

namespace {

// One value to write to one property. It must differ from the property's default and have the form
// in which the property reads back, since the test compares the two directly. A property may have
// several rows.
struct PropertyRow {
    const char* widgetClass;
    const char* property;
    QVariant value;
};

// A value other than the default for every property of every widget class.
const std::vector<PropertyRow>& propertyRows() {
    // Rows do not build on each other, as each gets a new widget: the progress bar's 40 is written
    // while max still has its default. Several values sit on edges. The list items hold an empty
    // entry, a duplicate and a trailing line break, 65535 does not fit a signed 16-bit number, and
    // 10.3 has no exact binary form.
    static const std::vector<PropertyRow> rows = {
        {"zelkit::zXpButtonWidget", "caption", QString("&Go on")},
        {"zelkit::zXpButtonWidget", "foreColor", QColor(255, 0, 0)},
        {"zelkit::zXpButtonWidget", "foreHover", QColor(0, 128, 0)},
        {"zelkit::zFrameWidget", "backStyle", 0},
        {"zelkit::zFrameWidget", "backColor", QColor(10, 20, 30)},
        {"zelkit::zFrameWidget", "showBorder", 0},
        {"zelkit::zFrameWidget", "raised", false},
        {"zelkit::zFrameWidget", "showMenu", false},
        {"zelkit::zFrameWidget", "expanded", false},
        {"zelkit::zFrameWidget", "showLines", false},
        {"zelkit::zLineWidget", "horizontal", false},
        {"zelkit::zListboxWidget", "backColor", QColor(1, 2, 3)},
        {"zelkit::zListboxWidget", "foreColor", QColor(200, 100, 50)},
        {"zelkit::zListboxWidget", "controlFont", QFont("DejaVu Serif", 14, QFont::Bold, true)},
        {"zelkit::zListboxWidget", "toolTipText", QString("pick one")},
        {"zelkit::zListboxWidget", "items", QStringList{"red", "", "red", "green \r\n"}},
        {"zelkit::zProgressBarWidget", "max", 80},
        {"zelkit::zProgressBarWidget", "value", 40},
        {"zelkit::zSplitterWidget", "horizontal", true},
        {"zelkit::zSplitterWidget", "splitPercent", 29},
        {"zelkit::zSplitterWidget", "splitterWidth", 120},
        {"zelkit::zSplitterWidget", "splitterColor", QColor(0, 0, 255)},
        {"zelkit::zSpinnerWidget", "text", QString("{good|fine} day\r\nand night\r\n")},
        {"zelkit::zSpinnerWidget", "locked", true},
        {"zelkit::zSpinnerWidget", "fontSize", 10.3},
        {"zelkit::zSpinnerWidget", "foreColor", QColor(9, 9, 9)},
        {"zelkit::zSpinnerWidget", "backColor", QColor(250, 250, 200)},
        {"zelkit::zSpinEditorWidget", "text", QString("red\r\ngreen")},
        {"zelkit::zSpinEditorWidget", "text", QString("one line")},
        {"zelkit::zSpinEditorWidget", "text", QString("ends with a break\r\n")},
        {"zelkit::zSpinEditorWidget", "locked", true},
        {"zelkit::zSpinEditorWidget", "controlFont", QFont("DejaVu Sans Mono", 11)},
        {"zelkit::zSpinEditorWidget", "backColor", QColor(4, 5, 6)},
        {"zelkit::zParserWidget", "url", QString("http://127.0.0.1/page?q=1")},
        {"zelkit::zParserWidget", "htmlErrorText", QString("<h1>Error</h1>")},
        {"zelkit::zParserWidget", "htmlNoResultsText", QString("No results")},
        {"zelkit::zBrowserWidget", "backColor", QColor(7, 8, 9)},
        {"zelkit::zBrowserWidget", "foreColor", QColor(70, 80, 90)},
        {"zelkit::zContentListWidget", "items", QStringList{"one", "two"}},
        {"zelkit::zWebArticleGeneratorWidget", "items", QStringList{"an article"}},
        {"zelkit::zFTPWidget", "remoteAddress", QString("ftp.example.test")},
        {"zelkit::zFTPWidget", "remotePort", 65535},
        {"zelkit::zFTPWidget", "username", QString("me")},
        {"zelkit::zFTPWidget", "asciiMode", true},
        {"zelkit::zFTPWidget", "requireTls", true},
        {"zelkit::zFTPWidget", "localFilename", QString("/tmp/a file.txt")},
        {"zelkit::zFTPWidget", "remoteFilename", QString("/pub/a file.txt")},
        {"zelkit::zFTPWidget", "backColour", QColor(100, 110, 120)},
        {"zelkit::zFTPWidget", "fontColour", QColor(20, 30, 40)},
        {"zelkit::zFTPWidget", "cancelButtonText", QString("Stop")},
        {"zelkit::zFTPWidget", "cancelButtonEnabled", false},
        {"zelkit::zFTPWidget", "cancelButtonWidth", 900},
    };
    return rows;
}

}  // namespace

// For each row: write the value, read it back, count the notifications, then write the value read
// once more. The order matters, because the last step compares with the count reached after the
// first write.
TEST(ControlProperties, EveryPropertyReadsBackWhatWasWrittenAndNotifiesOnce) {
    QSet<QString> covered;
    for (const PropertyRow& r : propertyRows()) {
        SCOPED_TRACE(std::string(r.widgetClass) + "." + r.property);
        covered << QString(r.widgetClass) + "." + r.property;
        const auto w = make(r.widgetClass);
        const QMetaObject* meta = w->metaObject();
        // An unknown name gives index -1 and with it an invalid property, which the next check
        // reports.
        const QMetaProperty p = meta->property(meta->indexOfProperty(r.property));
        ASSERT_TRUE(p.isValid());
        QSignalSpy notified(w.get(), QByteArray("2") + p.notifySignal().methodSignature());
        ASSERT_TRUE(notified.isValid());
        // Writing a value the property already has need not notify, so a row equal to the default
        // would fail later with a misleading message.
        ASSERT_NE(w->property(r.property), r.value) << "the row changes the property";
        ASSERT_TRUE(w->setProperty(r.property, r.value));
        EXPECT_EQ(w->property(r.property), r.value) << "read back";
        ASSERT_GE(notified.count(), 1);
        // A signal that carries the value must come exactly once and hold the new value. One
        // without arguments is just required to have come.
        if (p.notifySignal().parameterCount() == 1) {
            EXPECT_EQ(notified.count(), 1);
            EXPECT_EQ(notified.last().value(0), r.value);
        }
        // As a .ui file's save and load do: the value read, written again, changes nothing.
        const qsizetype before = notified.count();
        const QVariant read = w->property(r.property);
        if (p.notifySignal().parameterCount() == 1) {
            // With max, 80 is written and one notification is counted; 80 is then read and written
            // again, and the count must still be 1. Otherwise a form could appear changed by being
            // loaded.
            w->setProperty(r.property, read);
            EXPECT_EQ(notified.count(), before) << "the same value notifies nothing";
        }
        EXPECT_EQ(w->property(r.property), read);
    }
    // Every property of every widget class has its row.
    for (const WidgetClass& c : everyWidgetClass()) {
        // Walks the real properties and looks each up among the rows seen above, so a new property
        // without a row fails under its own name.
        const auto w = make(c.className);
        const QMetaObject* meta = w->metaObject();
        for (int i = ControlWidget::staticMetaObject.propertyCount(); i < meta->propertyCount();
             ++i)
            EXPECT_TRUE(covered.contains(QString(c.className) + "." + meta->property(i).name()))
                << c.className << "." << meta->property(i).name();
    }
}

TEST(ControlProperties, EverySplitPercentReadsBackAsWritten) {
    zSplitterWidget splitter;
    // One splitter takes all 101 values in turn. The clamp leaves values from 0 to 100 as they
    // are, so a percent that loses one through rounding fails with that number.
    for (int percent = 0; percent <= 100; ++percent) {
        splitter.setSplitPercent(percent);
        EXPECT_EQ(splitter.splitPercent(), std::clamp(percent, 0, 100)) << percent;
    }
}

TEST(ControlProperties, AGroupWrittenToTheSpinEditorReadsBackAsItsLinesAndStaysSo) {
    zSpinEditorWidget editor;
    // The editor shows a group as one choice per line, so text() differs from what was written,
    // while TextWithRules() gives the group back.
    editor.setText("{red|green}");
    EXPECT_EQ(editor.text(), "red\r\ngreen");
    EXPECT_EQ(editor.control().TextWithRules(), "{red|green}");
    // Each round writes back what was read, as repeated saving and loading of a form does. The two
    // lines have to form the same group each time.
    for (int round = 0; round < 3; ++round) editor.setText(editor.text());
    EXPECT_EQ(editor.text(), "red\r\ngreen") << "no line break added per round";
    EXPECT_EQ(editor.control().TextWithRules(), "{red|green}");
}

// The table test writes through the widget's properties. Here the change starts in the control or
// at the keyboard, and the widget still has to notify.
TEST(ControlProperties, ChangesThroughTheControlOrTheUserNotifyToo) {
    zXpButtonWidget button;
    QSignalSpy caption(&button, &zXpButtonWidget::captionChanged);
    button.control().setCaption("&Stop");
    EXPECT_EQ(caption.count(), 1);
    EXPECT_EQ(caption.last().value(0), QString("&Stop"));

    zProgressBarWidget bar;
    QSignalSpy value(&bar, &zProgressBarWidget::valueChanged);
    bar.control().setValue(7);
    bar.control().setValue(7);
    EXPECT_EQ(value.count(), 1) << "once per change";

    zListboxWidget list;
    QSignalSpy items(&list, &zListboxWidget::itemsChanged);
    list.control().AddItem("a");
    // The counts run on from one step to the next: two after both items are added, still two after
    // the check, three after Clear.
    list.control().AddItem("b");
    EXPECT_EQ(items.count(), 2);
    list.control().setSelected(0, true);
    EXPECT_EQ(items.count(), 2) << "a check is no change of the items";
    list.control().Clear();
    EXPECT_EQ(items.count(), 3);

    zContentListWidget results;
    QSignalSpy resultItems(&results, &zContentListWidget::itemsChanged);
    // The item goes into the inner results list, so its change has to travel through the outer
    // control to the widget.
    results.control().results().AddItem("found");
    EXPECT_EQ(resultItems.count(), 1);

    zSpinEditorWidget editor;
    editor.show();
    QSignalSpy text(&editor, &zSpinEditorWidget::textChanged);
    // The text box is found by its type, because the keys must go to the child the user types in
    // and not to the editor around it.
    auto* box = editor.findChild<QPlainTextEdit*>();
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, "hi");
    // Each typed character may notify on its own, so the number is left open and the last signal
    // must hold the complete text.
    ASSERT_GE(text.count(), 1);
    EXPECT_EQ(text.last().value(0), editor.text());
    EXPECT_TRUE(editor.text().contains("hi"));

    zSpinnerWidget spinner;
    QSignalSpy spun(&spinner, &zSpinnerWidget::textChanged);
    // This is the path that zSpinner's Change row takes in the event table, here with a group as
    // the text.
    spinner.control().setText("{a|b}");
    EXPECT_EQ(spun.count(), 1) << "Change and the announcement: one signal";
}
