// Form values files: saving a page's fields, loading them back into a page, the host's hooks
// and the markers, on every engine against the loopback sign-up site.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zelkit/browser/form_values_file.h>
#include <zelkit/platform/paths_p.h>
#include "batch_env.h"
#include "support/wait.h"

using zelkit::FieldTable;
using zelkit::FormValuesFile;
namespace msgbox = zelkit::platform::msgbox;

namespace {

// Runs each test once per engine name, on a control, site, dialog script and event log that come
// from the base class. The helpers follow the usual path of a test: open() loads a page, type()
// sets a field in the live document, and submitSignup() posts the form and hands back the request
// the site recorded. A test therefore judges a load by what the server got as well as by the table
// in FormValues().
class FormValuesTest : public zktest::BatchEnv {
  protected:
    void open(const QString& path) {
        zb_->Navigate2(url(path));
        // Navigate2 sets Ready to False, so this wait cannot pass on the state of the page before.
        // A failing ASSERT leaves this helper, not the test that called it.
        ASSERT_TRUE(zktest::waitUntil([this] { return zb_->Ready(); })) << path.toStdString();
    }
    void type(const QString& field, const QString& value) {
        auto doc = zb_->WebBrowser1().Document();
        doc->setValue(doc->allByName(field), value);
    }
    // Submits the sign-up form and returns what reached the site.
    zktest::SiteRequest submitSignup() {
        // A submit click leaves Ready as it was. Without this reset the second wait below would
        // pass at once, while the answer page is still loading.
        zb_->setReady(false);
        // Forms are counted from 0: the search form is 0 and the sign-up form is 1.
        zb_->SubmitForm(1, "autodetect");
        EXPECT_TRUE(zktest::waitUntil([this] { return !site_->requests("/register").empty(); }));
        EXPECT_TRUE(zktest::waitUntil([this] { return zb_->Ready(); }));  // the answer page
        const auto posts = site_->requests("/register");
        // The EXPECTs above do not stop the helper, so the list may still be empty here, and
        // back() on an empty vector is undefined.
        return posts.empty() ? zktest::SiteRequest{} : posts.back();
    }
};

TEST_P(FormValuesTest, SavingWritesOneLinePerFieldAndAClosingComma) {
    open("/signup.html");
    type("user", "alice");
    // The comma in the value is written as it stands. That can be read back because a line is
    // split at its first comma.
    type("bio", "Hi, there");
    // An existing file that others could read is narrowed to its owner.
    const QString path = forms_.write("signup.txt", "old contents that are longer than the new");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
    zb_->SaveFormValues(path);
    // A field without a value keeps its line with nothing after the comma, and the nameless Search
    // button gives a line that starts with one. Comparing the whole file also proves that nothing
    // of the old contents is left.
    EXPECT_EQ(forms_.read("signup.txt"),
              "q,\r\n,Search\r\ntoken,t-42\r\nuser,alice\r\nemail,\r\npass,\r\ncountry,\r\n"
              "terms,yes\r\nbio,Hi, there\r\nsend,Sign up\r\n,\r\n");
    const auto perms = QFileInfo(path).permissions();
    // Qt keeps one hex digit per class of user, so 0x0070 covers the group and 0x0007 all others.
    // These are not octal mode bits.
    EXPECT_EQ(perms & 0x0077, 0) << std::hex << int(perms);  // nothing for group and others
    EXPECT_TRUE(perms.testFlag(QFileDevice::ReadOwner) && perms.testFlag(QFileDevice::WriteOwner));
    ASSERT_TRUE(zb_->FormValues().has_value());
    // Ten controls and the closing empty entry make 11, one for each line of the file.
    EXPECT_EQ((*zb_->FormValues())[0].size(), 11);
    EXPECT_EQ((*zb_->FormValues())[0].last(), "");
    EXPECT_TRUE(dialogs_->messages.empty());

    // A new file is made for its owner only.
    zb_->SaveFormValues(forms_.file("new.txt"));
    EXPECT_EQ(QFileInfo(forms_.file("new.txt")).permissions() & 0x0077, 0);
}

TEST_P(FormValuesTest, APageWithoutFieldsShowsTheSavingErrorAndWritesNothing) {
    open("/page");
    zb_->SaveFormValues(forms_.file("none.txt"));
    // The count is asserted because the lines below index the list, which would be undefined on an
    // empty one.
    ASSERT_EQ(dialogs_->messages.size(), 1u);
    EXPECT_EQ(dialogs_->messages[0].text, "Error while saving values.");
    EXPECT_EQ(dialogs_->messages[0].style, msgbox::Information);
    EXPECT_EQ(dialogs_->messages[0].title, "Error");
    EXPECT_FALSE(QFile::exists(forms_.file("none.txt")));
    EXPECT_FALSE(zb_->FormValues().has_value());

    // A folder that does not exist cannot take the file: the same message.
    open("/signup.html");
    // This page does have fields, so here the failure comes from the file and not from an empty
    // table.
    zb_->SaveFormValues(forms_.file("no/such/folder/x.txt"));
    ASSERT_EQ(dialogs_->messages.size(), 2u);
    EXPECT_EQ(dialogs_->messages[1].text, "Error while saving values.");
}

TEST_P(FormValuesTest, LoadingFillsFieldsByNameAndTheSiteReceivesThem) {
    open("/signup.html");
    const QString file =
        writeList("signup.txt", {
                                    "USER,alice",  // capitals do not matter
                                    "user,bob",    // the first line wins
                                    "email,a@example.test",
                                    "pass,se,cr,et",  // only the first comma splits
                                    "country,de",
                                    "terms,#CHECK#",
                                    "a stray line without a comma",
                                    ",",
                                    "bio,Line one",
                                });
    zb_->LoadFormValues(file);
    ASSERT_TRUE(zb_->FormValues().has_value());
    const FieldTable& t = *zb_->FormValues();
    // Entry 0 is blank in both rows, so the data starts at 1. Of the nine lines, the stray one and
    // the lone comma are dropped, which leaves seven pairs and eight entries. USER and user both
    // stay in the table; the choice between them is made when the page is filled.
    EXPECT_EQ(t[0], (QStringList{"", "USER", "user", "email", "pass", "country", "terms", "bio"}));
    EXPECT_EQ(t[1], (QStringList{"", "alice", "bob", "a@example.test", "se,cr,et", "de", "#CHECK#",
                                 "Line one"}));

    const auto post = submitSignup();
    EXPECT_EQ(zktest::fieldOf(post, "user"), "alice");
    EXPECT_EQ(zktest::fieldOf(post, "email"), "a@example.test");
    EXPECT_EQ(zktest::fieldOf(post, "pass"), "se,cr,et");
    EXPECT_EQ(zktest::fieldOf(post, "country"), "de");
    // The #CHECK# marker clicks the box, so the site gets the box's own value and not the marker.
    EXPECT_EQ(zktest::fieldOf(post, "terms"), "yes");  // clicked, not filled
    // The file has no line for token: a field it does not name keeps the value the page gave it.
    EXPECT_EQ(zktest::fieldOf(post, "token"), "t-42");
    EXPECT_EQ(zktest::fieldOf(post, "bio"), "Line one");
    EXPECT_NE(post.cookie.find("sid=s-77"), std::string::npos) << post.cookie;
    ASSERT_TRUE(zktest::waitUntil([this] { return zb_->Ready(); }));
    EXPECT_TRUE(zb_->GetSourceCode().contains("Welcome, <b>alice</b>!"));
}

TEST_P(FormValuesTest, TheHostMayReplaceEachValueBeforeItIsWritten) {
    open("/signup.html");
    // Lines may end with a bare line feed too.
    const QString file = forms_.write("host.txt", "email,x@example.test\nuser,alice\nterms,yes\n");
    QStringList offered;
    // Both arguments are references, but they differ in effect: text put in newValue is what the
    // field gets, while a change to sValue is ignored.
    zb_->ReadingSavedValues.connect([&](QString& sValue, QString& newValue) {
        offered << sValue;
        if (sValue == "alice") newValue = "carol";
        sValue = "ignored";
    });
    zb_->LoadFormValues(file);
    // The file lists email before user. The order here shows that the page's fields are walked and
    // each is looked up in the file.
    EXPECT_EQ(offered, (QStringList{"alice", "x@example.test", "yes"}));  // in document order
    // The property still holds the text for the last field offered, which the handler left alone.
    EXPECT_EQ(zb_->ReplacementValue(), "yes");
    const auto post = submitSignup();
    EXPECT_EQ(zktest::fieldOf(post, "user"), "carol");
    EXPECT_EQ(zktest::fieldOf(post, "email"), "x@example.test");
    // Starts as true so that the check below passes only if fieldOf clears it.
    bool sent = true;
    zktest::fieldOf(post, "terms", &sent);
    EXPECT_FALSE(sent);  // a value is not a click: the box stays unchecked
}

// A host may work a control's form values files itself, and answer through ReplacementValue.
TEST_P(FormValuesTest, AHostUsesTheFilesOfItsControlDirectly) {
    open("/signup.html");
    const QString file = forms_.write("direct.txt", "user,alice\r\nemail,x@example.test\r\n");
    zb_->ReadingSavedValues.connect([&](QString& sValue, QString&) {
        // This handler leaves the second argument alone and answers through the property, which
        // replaces the value just as well.
        if (sValue == "alice") zb_->setReplacementValue("carol");
    });
    QString name = file;
    const auto entries = FormValuesFile(*zb_).ReadHTMLVals(name);
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ((*entries)[0], (QStringList{"", "user", "email"}));
    EXPECT_FALSE(zb_->FormValues().has_value());  // only LoadFormValues keeps them
    // ReadHTMLVals has filled the page as well as parsed the file, so the submission already
    // carries the values.
    const auto post = submitSignup();
    EXPECT_EQ(zktest::fieldOf(post, "user"), "carol");
    EXPECT_EQ(zktest::fieldOf(post, "email"), "x@example.test");

    // The submission left the answer page in the control, so the form has to be loaded again
    // before it can be saved.
    open("/signup.html");
    FormValuesFile(*zb_).SaveFormValues(forms_.file("saved.txt"));
    // Saving through the helper class does store the table on the control, unlike reading through
    // it.
    ASSERT_TRUE(zb_->FormValues().has_value());
    EXPECT_EQ((*zb_->FormValues())[0].size(), 11);
}

TEST_P(FormValuesTest, AComboLineHandsTheListToTheHost) {
    open("/signup.html");
    const QString file = writeList("combo.txt", {"user,dora", "country,#COMBO#"});
    zb_->ReadingCombo.connect([this](int16_t& form, QString name) {
        // The terms are matched against the text of the entries, while the site receives the value
        // of the chosen one: "spain" picks the entry that posts "es".
        zb_->SetComboTextValue(form, name, "spain", "spain", "spain");
    });
    QStringList offered;
    zb_->ReadingSavedValues.connect([&](QString& v, QString&) { offered << v; });
    zb_->LoadFormValues(file);
    EXPECT_EQ(log_, QStringList{"ReadingCombo\t1\tcountry"});
    // A #COMBO# line goes to ReadingCombo alone, so the marker is never offered as a value.
    EXPECT_EQ(offered, QStringList{"dora"});
    const auto post = submitSignup();
    EXPECT_EQ(zktest::fieldOf(post, "country"), "es");
    EXPECT_EQ(zktest::fieldOf(post, "user"), "dora");

    // A list no form holds is reported with 100.
    log_.clear();
    open("/signup.html");
    zb_->LoadFormValues(writeList("nolist.txt", {"colour,#COMBO#"}));
    EXPECT_EQ(log_, QStringList{"ReadingCombo\t100\tcolour"});
}

TEST_P(FormValuesTest, AMissingFileIsNoErrorAndRelativeNamesLieInTheLibraryFolder) {
    open("/signup.html");
    const QString cwd = QDir::currentPath();
    QString missing = forms_.file("missing.txt");
    // Logs a mark so that the empty log below proves that no value was offered.
    zb_->ReadingSavedValues.connect([&](QString&, QString&) { log_ << "ReadingSavedValues"; });
    EXPECT_FALSE(zb_->ReadHTMLVals(missing).has_value());
    EXPECT_EQ(missing, forms_.file("missing.txt"));
    EXPECT_TRUE(log_.isEmpty());

    const QString library = zelkit::platform::libraryFolder();
    EXPECT_EQ(FormValuesFile::resolve("x.txt"), QDir(library).filePath("x.txt"));
    // Backslashes in a name count as folder separators and come out as forward slashes.
    EXPECT_EQ(FormValuesFile::resolve("sub\\x.txt"), QDir(library).filePath("sub/x.txt"));
    EXPECT_EQ(FormValuesFile::resolve(forms_.file("a.txt")), forms_.file("a.txt"));
    // The process id keeps test runs at the same time from using one another's file in the shared
    // library folder.
    const QString name =
        QStringLiteral("zk-form-values-%1.txt").arg(QCoreApplication::applicationPid());
    QFile f(QDir(library).filePath(name));
    // The library folder may not be writable; the round trip is then left out and the test does
    // not fail.
    if (f.open(QIODevice::WriteOnly)) {
        f.write("user,relative\r\n");
        f.close();
        zb_->LoadFormValues(name);
        // Removed before the ASSERT, which would otherwise leave the file behind when it fails.
        f.remove();
        ASSERT_TRUE(zb_->FormValues().has_value());
        // Index 1 is the first pair, after the blank entry. value() gives an empty string when the
        // index is out of range, so a short list fails the check and does not crash.
        EXPECT_EQ((*zb_->FormValues())[1].value(1), "relative");
        EXPECT_EQ(
            zb_->WebBrowser1().Document()->value(zb_->WebBrowser1().Document()->allByName("user")),
            "relative");
    }
    EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST_P(FormValuesTest, AFieldThatCannotBeFilledAsksTheUser) {
    // A file field takes no value from a page's code: filling it fails. A button of the same
    // name as a field of the file is not a field.
    const QString file = writeList("upload.txt", {"photo,/home/me/me.jpg", "user,zed"});
    // One run: the answers queued for the error box, how many boxes must appear, whether a table
    // is kept and what the user field holds afterwards.
    struct Row {
        std::vector<int> answers;
        size_t boxes;
        bool table;
        const char* user;
    };
    // Abort stops the load before user is filled and keeps no table. Ignore skips photo and goes
    // on to user. Retry tries photo again, which fails again and needs a second answer, hence two
    // boxes.
    const std::vector<Row> rows = {
        {.answers = {msgbox::Abort}, .boxes = 1, .table = false, .user = ""},
        {.answers = {msgbox::Ignore}, .boxes = 1, .table = true, .user = "zed"},
        {.answers = {msgbox::Retry, msgbox::Ignore}, .boxes = 2, .table = true, .user = "zed"},
    };
    for (const Row& row : rows) {
        open("/upload.html");
        // The dialog script outlives the row, and the number of boxes is counted per load.
        dialogs_->messages.clear();
        for (int a : row.answers) dialogs_->queueAnswer(a);
        zb_->LoadFormValues(file);
        ASSERT_EQ(dialogs_->messages.size(), row.boxes);
        const auto& box = dialogs_->messages[0];
        EXPECT_EQ(box.title, "Zelkit: Error in Subroutine GetHTMLDataValues ");
        EXPECT_EQ(box.style, msgbox::AbortRetryIgnore);
        EXPECT_TRUE(box.text.startsWith("Error # ")) << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith("\r\nOccurred in GetHTMLDataValues."))
            << box.text.toStdString();
        EXPECT_EQ(zb_->FormValues().has_value(), row.table);
        auto doc = zb_->WebBrowser1().Document();
        EXPECT_EQ(doc->value(doc->formElement(0, 2)), row.user);
        EXPECT_EQ(doc->value(doc->formElement(0, 1)), "keep");  // a button is never filled
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, FormValuesTest, ::testing::ValuesIn(zktest::browserEngineNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
