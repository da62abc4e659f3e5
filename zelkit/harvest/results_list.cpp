#include <zelkit/harvest/results_list.h>

#include <QEvent>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <algorithm>

#include <zelkit/frame/error.h>
#include <zelkit/frame/list_file_p.h>
#include <zelkit/frame/list_view_p.h>
#include <zelkit/frame/text_helpers.h>
#include <zelkit/harvest/natural_sort_p.h>
#include <zelkit/platform/random_p.h>

namespace zelkit {

namespace {

// Blanks (spaces) removed at both ends; other white space stays.
QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}

bool containsAny(const QString& t, std::initializer_list<const char*> needles) {
    for (const char* n : needles) {
        if (t.contains(QLatin1String(n))) return true;
    }
    return false;
}

// Keeps the list box over the whole of its parent whenever the parent is resized.
class FillParentOnResize : public QObject {
  public:
    FillParentOnResize(QWidget* parent, ResultsList& list) : QObject(parent), list_(list) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Resize) list_.fillParent();
        return QObject::eventFilter(watched, e);
    }

  private:
    ResultsList& list_;
};

// Runs one step of an operation under skip-on-error and remembers the number
// of the last failure, as the platform's error object would.
struct StepRunner {
    int lastError = 0;
    template <class F>
    void operator()(F&& step) {
        try {
            step();
        } catch (const Error& e) {
            lastError = e.number();
        }
    }
};

}  // namespace

struct ResultsList::Private {
    Events events;
    std::function<void()> refresh;
    ListModel results, temp;
    bool researchStarted = false;
    QPointer<ListView> view;
    QPointer<QObject> resizeWatch;  // on the view's parent, which may outlive the list

    // First index of every text, for the duplicate scan when nobody watches
    // the visits. Any change of the list not made through appendAndSelect or
    // the scan itself drops it; it is rebuilt on the next scan.
    QHash<QString, int> firstIndex;
    bool indexValid = false;
    bool expectOwnChange = false;

    Private(Events e, std::function<void()> r) : events(e), refresh(std::move(r)) {}

    void ensureIndex() {
        if (indexValid) return;
        firstIndex.clear();
        firstIndex.reserve(results.ListCount());
        const QStringList& items = results.items();
        // Backwards, so the first index of a repeated text is the one kept.
        for (int i = int(items.size()) - 1; i >= 0; --i) firstIndex.insert(items[i], i);
        indexValid = true;
    }

    // Runs a change of the list that keeps the index valid.
    template <class F>
    void ownChange(F&& change) {
        expectOwnChange = true;
        try {
            change();
        } catch (...) {
            expectOwnChange = false;
            throw;
        }
        expectOwnChange = false;
    }
};

ResultsList::ResultsList(Events events, std::function<void()> refreshRandomness)
    : d(std::make_unique<Private>(events, std::move(refreshRandomness))) {
    d->results.Click.connect([this] {
        if (!d->researchStarted) d->events.Click();
    });
    d->results.DblClick.connect([this] { d->events.DblClick(); });
    d->results.MouseUp.connect([this](int16_t& button, int16_t&, float&, float&) {
        if (button == 2) d->events.RghtClick();
    });
    d->results.MouseMove.connect([this](int16_t&, int16_t&, float&, float&) {
        if (d->events.MouseMove) (*d->events.MouseMove)();
    });
    d->results.ContentsChanged.connect([this] {
        // One notification per own change is expected; everything else
        // (a host's edit, a click, a handler run in the middle) drops the index.
        if (d->expectOwnChange) {
            d->expectOwnChange = false;
            return;
        }
        d->indexValid = false;
    });
}

ResultsList::~ResultsList() {
    delete d->resizeWatch.data();
    delete d->view.data();
}

ListModel& ResultsList::lstResults() {
    return d->results;
}
const ListModel& ResultsList::lstResults() const {
    return d->results;
}
const ListModel& ResultsList::lstTemp() const {
    return d->temp;
}

bool ResultsList::blnResearchStarted() const {
    return d->researchStarted;
}
void ResultsList::setResearchStarted(bool started) {
    d->researchStarted = started;
}

void ResultsList::AddItem(const QString& sItem) {
    d->results.AddItem(sItem);
}

void ResultsList::RemoveItem(int16_t intItem) {
    d->results.RemoveItem(intItem);
}

int16_t ResultsList::ListCount() const {
    const int n = d->results.ListCount();
    if (n > 32767) throw Error(ErrorCode::Overflow, "more than 32767 items");
    return int16_t(n);
}

void ResultsList::ListIndex(int16_t intItem) {
    d->results.setListIndex(intItem);
}

QString ResultsList::Text() const {
    return d->results.Text();
}

QVariant ResultsList::RemoveActiveItem() {
    d->results.RemoveItem(d->results.ListIndex());
    return {};
}

QVariant ResultsList::Clear() {
    d->results.Clear();
    return {};
}

QVariant ResultsList::SaveResults(const QString& sFile) {
    if (!sFile.isEmpty()) SaveListToFile(sFile, d->results);
    return {};
}

QVariant ResultsList::LoadResults(const QString& sFile) {
    if (!sFile.isEmpty()) skipOnError([&] { LoadListFromFile(sFile, d->results); });
    return {};
}

void ResultsList::Ordenar() {
    // A stable sort gives exactly the order of inserting each item before the
    // first one that compares greater, in O(n log n).
    QStringList sorted = d->results.items();
    naturalSort(sorted);
    d->temp.Clear();
    d->temp.setItems(sorted);
    d->results.Clear();
    d->results.setItems(std::move(sorted));
}

QString ResultsList::PickRandomItem() {
    ListModel& list = d->results;
    if (list.ListCount() == 0) return {};
    ShuffleList(list);
    list.setListIndex(0);
    // A Click handler may have changed the list; take what is current then.
    const QString text = list.List(0);
    if (list.ListCount() > 0) list.RemoveItem(0);
    return text;
}

QString ResultsList::PickRandomContent(const QString& sStartWith) {
    ListModel& list = d->results;
    StepRunner step;
    QString result;
    int picked = 0, attempts = 0;
    const QString s = sStartWith.toLower();

    auto draw = [&] { return int(platform::Random::draw() * list.ListCount()); };

    if (!s.isEmpty()) {
        bool toPhase2 = false;
        while (!toPhase2) {
            if (list.ListCount() < 11) return {};
            step.lastError = 0;
            step([&] { d->refresh(); });
            int k = 0;
            step([&] { k = draw(); });
            if (step.lastError == int(ErrorCode::InvalidPropertyValue)) continue;
            QString t;
            step([&] { list.setListIndex(k); });
            step([&] { t = trimBlanks(list.List(k).toLower()); });
            if (++attempts == 20) {
                attempts = 0;
                break;
            }
            if (!t.startsWith(s) || containsAny(t, {":", "2", "3", "4", "5", "7", "8", "9"})) {
                continue;
            }
            step([&] { result = trimBlanks(list.List(k)); });
            step([&] { list.RemoveItem(k); });
            ++picked;
            toPhase2 = true;
        }
    }

    for (;;) {
        step([&] { d->refresh(); });
        if (list.ListCount() < 11) return result;
        int k = 0;
        QString t;
        step([&] { k = draw(); });
        step([&] { list.setListIndex(k); });
        step([&] { t = list.List(k).toLower(); });
        if (++attempts == 25) return result;
        const bool qualifies =
            t.size() >= 55 && !t.startsWith(s) &&
            !containsAny(t, {":", "2", "3", "4", "5", "7", "8", "9", "review", "click the"}) &&
            !t.startsWith(QLatin1String(" .")) && !t.startsWith(u'.');
        if (!qualifies) continue;
        step([&] { result = result + " " + trimBlanks(list.List(k)); });
        step([&] { list.RemoveItem(k); });
        if (++picked == 2) return result;
    }
}

bool ResultsList::scanForDuplicate(const QString& snippet, const QString& alsoEqual) {
    ListModel& list = d->results;
    const bool watched = !d->researchStarted && d->events.Click.connected();
    if (watched) {
        for (int i = 0; i < list.ListCount(); ++i) {
            list.setListIndex(i);
            const QString& item = list.List(i);
            if (item == snippet || (!alsoEqual.isNull() && item == alsoEqual)) return true;
        }
        return false;
    }
    const int n = list.ListCount();
    if (n == 0) return false;
    d->ensureIndex();
    int found = d->firstIndex.value(snippet, -1);
    if (!alsoEqual.isNull()) {
        const int other = d->firstIndex.value(alsoEqual, -1);
        if (other >= 0 && (found < 0 || other < found)) found = other;
    }
    d->ownChange([&] { list.setListIndex(found >= 0 ? found : n - 1); });
    return found >= 0;
}

void ResultsList::appendAndSelect(const QString& item) {
    ListModel& list = d->results;
    const int at = list.ListCount();
    d->ownChange([&] { list.AddItem(item); });
    if (d->indexValid && !d->firstIndex.contains(item)) d->firstIndex.insert(item, at);
    d->ownChange([&] { list.setListIndex(at); });
}

ListView* ResultsList::view(QWidget* parent) {
    if (!d->view) {
        auto* v = new ListView(d->results, parent);
        QFont f("Arial");
        f.setPointSizeF(9.75);
        v->setFont(f);
        d->view = v;
        if (parent) {
            d->resizeWatch = new FillParentOnResize(parent, *this);
            parent->installEventFilter(d->resizeWatch);
        }
        fillParent();
    }
    return d->view;
}

void ResultsList::fillParent() {
    if (!d->view) return;
    if (QWidget* p = d->view->parentWidget()) d->view->setGeometry(0, 0, p->width(), p->height());
}

}  // namespace zelkit
