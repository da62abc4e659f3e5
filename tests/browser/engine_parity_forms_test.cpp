// Hand-made form pages the engines must read alike, with scripts on and off: which form owns
// each control (the parser's form element pointer reaches past where the tree can hold the
// form), which radio button of a group stays checked, the value each input type keeps of its
// attribute, and elements the parser once treated apart. One table, one expected result a row.
#include <gtest/gtest.h>

#include <QStringList>

#include <zelkit/engines/browser.h>
#include "support/engines.h"
#include "support/loopback_server.h"
#include "support/wait.h"

using zelkit::platform::BrowserObject;

namespace {

// The initializer runs before main, so the environment is registered before the tests run, and its
// SetUp sets the variables before a test creates a browser. GoogleTest takes ownership of the
// object, so it must not be deleted here; the pointer exists only to give the call a place at
// namespace scope.
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new zktest::BrowserEnvironment);

// The rows use designated initializers, so this must stay an aggregate and its members must keep
// the order in which the rows name them. `html` comes last with a null default, so a row that
// doesn't check the markup can leave it out.
struct FormCase {
    // Becomes part of the test name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // Only the content of the body; the test wraps it in the html, head and body tags.
    const char* body;
    // Each form's elements as "name=value", "*" after a checked one; one entry a form.
    QStringList forms;
    // The body's innerHTML, when the row checks it.
    const char* html = nullptr;
};

// Some expected values need working out. A range with min 0, max 10 and step 3 allows 0, 3, 6 and
// 9, so 8 becomes 9; an unreadable value in 0 to 9 falls back to the middle, 4.5, which steps up
// to 5; a max below the min yields the min. Radio names are case-sensitive, so "R" is apart from
// "r", and radios without a name form no group, so both stay checked. 2020 has a week 53 and 2024
// has not; 1e999 overflows a double, so the field is empty.
std::vector<FormCase> formCases() {
    return {
        {.name = "FormStartTagInATableBeforeItsRows",
         .body = "<table><form action=\"/x\"><tr><td><input name=a value=1></td></tr>"
                 "<tr><td><input name=b value=2></td></tr></form></table>",
         .forms = {"a=1,b=2"}},
        {.name = "TwoFormsInOneTable",
         .body = "<table><form><tr><td><input name=a></td></tr></form><form><tr><td>"
                 "<input name=b><select name=s><option>o</select></td></tr></form></table>",
         .forms = {"a=", "b=,s=o"}},
        {.name = "FormEndTagAfterTheEndOfItsParent",
         .body = "<div><form><input name=a></div><input name=b></form><input name=c>",
         .forms = {"a=,b="}},
        {.name = "FormInACellReachesPastTheTable",
         .body = "<table><tr><td><form><input name=a></td><td><textarea name=b>t</textarea>"
                 "</td></tr></table><input name=c></form><input name=d>",
         .forms = {"a=,b=t,c="}},
        {.name = "FormAttributeWinsOverThePointer",
         .body = "<form id=other></form><table><form><tr><td><input name=a form=other>"
                 "<input name=b></td></tr></form></table><input name=c form=missing>",
         .forms = {"a=", "b="}},
        {.name = "EndTagsInCommentsScriptsAndTextDoNotEndTheForm",
         .body = "<div><form><input name=a></div><!-- </form> --><script>var s='</form>'"
                 "</script><textarea name=t></form></textarea><select name=s><option>o"
                 "</form></select><input name=b title=\"</form>\"></form><input name=c>",
         .forms = {"a=,t=</form>,s=o,b="}},
        {.name = "TagsAreReadAsTheTokenizerReadsThem",
         .body = "<div><form><input name=a></div a=\"</form>\"><input name=b></div=\"x>"
                 "<input name=c></form><input name=d>",
         .forms = {"a=,b=,c="}},
        {.name = "FormEndTagInATemplateLeavesThePointer",
         .body = "<div><form><input name=a></div><template></form></template>"
                 "<input name=b></form><input name=c>",
         .forms = {"a=,b="}},
        {.name = "NestedFormStartTagIsIgnored",
         .body = "<form><input name=a><form><input name=b></form><input name=c>",
         .forms = {"a=,b="}},
        {.name = "FormEndTagInsideADivEndsTheFormItStands",
         .body = "<form><div></form><input name=a></div><input name=b>",
         .forms = {"a="}},
        {.name = "OnlyTheLastCheckedRadioOfAGroupStays",
         .body = "<form><input type=radio name=r value=1 checked><input type=radio name=r "
                 "value=2 checked><input type=radio name=R value=3 checked><input type=radio "
                 "value=4 checked><input type=radio value=5 checked><input type=checkbox name=r "
                 "value=6 checked></form><form><input type=radio name=r value=7 checked></form>",
         .forms = {"r=1,r=2*,R=3*,=4*,=5*,r=6*", "r=7*"}},
        {.name = "RadioGroupsFollowTheFormOwner",
         .body = "<table><form><tr><td><input type=radio name=s value=1 checked></td></tr>"
                 "</table><input type=radio name=s value=2 checked></form>"
                 "<input type=radio name=s value=3 checked form=f2><form id=f2>"
                 "<input type=radio name=s value=4 checked></form>",
         .forms = {"s=1,s=2*", "s=3,s=4*"}},
        {.name = "NumberValuesAreValidNumbersOrEmpty",
         .body = "<form><input type=number name=a value=12><input type=number name=b "
                 "value=\" 12\"><input type=number name=c value=1e3><input type=number name=d "
                 "value=abc><input type=number name=e value=+1><input type=number name=f "
                 "value=1.><input type=number name=g value=.5><input type=number name=h "
                 "value=-0.25E-2><input type=number name=i value=1e999></form>",
         .forms = {"a=12,b=,c=1e3,d=,e=,f=,g=.5,h=-0.25E-2,i="}},
        {.name = "RangeValuesAreClampedAndStepped",
         .body = "<form><input type=range name=a><input type=range name=b min=0 max=10 "
                 "value=15><input type=range name=c min=0 max=10 step=3 value=8><input "
                 "type=range name=d min=10 max=5><input type=range name=e value=x min=0 "
                 "max=9><input type=range name=f value=-5><input type=range name=g value=2.50>"
                 "<input type=range name=h min=1 max=2 step=any value=1.25></form>",
         .forms = {"a=50,b=10,c=9,d=10,e=5,f=0,g=2.5,h=1.25"}},
        {.name = "ColorValuesAreLowerCaseHex",
         .body = "<form><input type=color name=a value=\"#ABCDEF\"><input type=color name=b "
                 "value=red><input type=color name=c><input type=color name=d value=\"#abc\">"
                 "</form>",
         .forms = {"a=#abcdef,b=#000000,c=#000000,d=#000000"}},
        {.name = "DateAndTimeValuesAreValidOrEmpty",
         .body = "<form><input type=date name=a value=2024-02-29><input type=date name=b "
                 "value=2023-02-29><input type=date name=c value=\" 2024-01-01\"><input "
                 "type=time name=d value=13:45><input type=time name=e value=25:00><input "
                 "type=time name=f value=13:45:30.5><input type=month name=g value=2024-12>"
                 "<input type=month name=h value=2024-13><input type=week name=i "
                 "value=2020-W53><input type=week name=j value=2024-W53><input "
                 "type=datetime-local name=k value=2024-01-01T10:00><input type=datetime-local "
                 "name=l value=\"2024-01-01 10:00\"><input type=datetime-local name=m "
                 "value=2024-01-01T10:00:00></form>",
         .forms = {"a=2024-02-29,b=,c=,d=13:45,e=,f=13:45:30.5,g=2024-12,h=,i=2020-W53,j=,"
                   "k=2024-01-01T10:00,l=,m=2024-01-01T10:00:00"}},
        {.name = "TextLikeValuesLoseLineBreaksEmailAndUrlTheirSpaces",
         .body = "<form><input name=a value=\" a&#10;b \"><input type=email name=b "
                 "value=\" a@b.c&#13;&#10; \"><input type=email multiple name=c value=\" a@b.c "
                 ", d@e.f \"><input type=url name=d value=\" http://x/&#10;y \"><input "
                 "type=search name=e value=\"s&#10;t \"><input type=password name=f "
                 "value=\" p&#10;q\"><input type=hidden name=g value=\" h&#10;i \"></form>",
         .forms = {"a= ab ,b=a@b.c,c=a@b.c,d@e.f,d=http://x/y,e=st ,f= pq,g= h\ni "}},
        {.name = "IsindexIsAnOrdinaryElement",
         .body = "<form action=\"/x\"><isindex name=q prompt=\"P\">text</isindex>"
                 "<input name=a></form>",
         .forms = {"a="},
         .html = "<form action=\"/x\"><isindex name=\"q\" prompt=\"P\">text</isindex>"
                 "<input name=\"a\"></form>"},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormCase. A failing test then shows the row's name as its parameter instead of a dump of the
// struct.
void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

using Param = std::tuple<std::string, bool, FormCase>;

// Holds no state: each test builds its own server and browser, so nothing carries over from one
// row or engine to the next.
class EngineParityForms : public ::testing::TestWithParam<Param> {};

TEST_P(EngineParityForms, ReadTheSame) {
    const auto& [engine, javaScript, c] = GetParam();
    // The skip works by returning from the enclosing function, so it has to stand in the test body
    // itself, ahead of creating the browser.
    ZK_REQUIRE_ENGINE(engine);
    zktest::LoopbackServer site;
    const std::string html =
        std::string("<html><head><title>t</title></head><body>") + c.body + "</body></html>";
    // The handler keeps its own copy of the page, as it runs on a server thread while the test
    // goes on.
    site.server.Get("/form", [html](const httplib::Request&, httplib::Response& res) {
        res.set_content(html, "text/html; charset=utf-8");
    });
    auto browser = zelkit::platform::createBrowser(QString::fromStdString(engine));
    // Set before the navigation, so that the page is already parsed in the chosen mode.
    browser->setJavaScriptEnabled(javaScript);
    bool done = false;
    // Connected before Navigate2 so that the completion can't be missed. The comparison lets only
    // the browser's own object count, not a completion reported for another one.
    browser->DocumentComplete.connect([&](BrowserObject o, const QString&) {
        if (o == browser->Object()) done = true;
    });
    browser->Navigate2(site.url("/form"));
    ASSERT_TRUE(zktest::waitUntil([&] { return done; }));
    auto d = browser->Document();
    ASSERT_NE(d, nullptr);
    QStringList forms;
    for (int f = 0; f < d->formsLength(); ++f) {
        QStringList fields;
        for (int i = 0; i < d->formLength(f); ++i) {
            // `i` counts within the form, while `e` is the element's index in the document, which
            // name, value and checked take.
            const int e = d->formElement(f, i);
            // A checked radio "r" of value 2 reads "r=2*", an unchecked one "r=2", and a checked
            // one without a name "=4*".
            fields << d->name(e) + '=' + d->value(e) + (d->checked(e) ? "*" : "");
        }
        forms << fields.join(',');
    }
    // A mismatch here doesn't end the test, so the checks below still report.
    EXPECT_EQ(forms, c.forms);
    // The passes that read a whole form, or every field of the page, in one call agree with
    // the members.
    QStringList passes;
    for (int f = 0; f < d->formsLength(); ++f) {
        QStringList fields;
        // The type is compared on its own because the joined text doesn't hold it. The checked
        // mark comes from the member again, looked up by the element index the pass gave.
        for (const auto& control : d->formControls(f)) {
            EXPECT_EQ(control.type, d->type(control.element));
            fields << control.name + '=' + control.value + (d->checked(control.element) ? "*" : "");
        }
        passes << fields.join(',');
    }
    // Compared with what the members gave, not with the table, so a wrong reading shared by both
    // ways is reported once, above.
    EXPECT_EQ(passes, forms);
    std::vector<std::pair<QString, QString>> fields;
    // Goes through the whole document, so controls that no form owns count too, such as the "c"
    // field after a closed form, which the lists above leave out.
    for (int e = 1; e < d->allLength(); ++e) {
        // Upper case makes the test below independent of the case in which an engine gives tag
        // names.
        const QString tag = d->tagName(e).toUpper();
        if (tag == "INPUT" || tag == "SELECT" || tag == "TEXTAREA")
            fields.emplace_back(d->name(e), d->value(e));
    }
    // Order and repeated names count, as both sides are lists of pairs.
    EXPECT_EQ(d->fieldNamesAndValues(), fields);
    if (c.html) {
        const QString all = d->innerHTML();
        // The last end tag is taken, so that one inside the content can't cut it short. 6 is the
        // length of "<body>": in "<body>ab</body>", from is 0 and to is 8, which leaves 2
        // characters from position 6.
        const qsizetype from = all.indexOf("<body>"), to = all.lastIndexOf("</body>");
        EXPECT_EQ(all.mid(from + 6, to - from - 6).toStdString(), c.html);
    }
}

// Gives names such as "lite_noscripts_NestedFormStartTagIsIgnored", so a failure tells engine,
// mode and row, and a filter can pick any of them.
std::string caseName(const ::testing::TestParamInfo<Param>& info) {
    return std::get<0>(info.param) + (std::get<1>(info.param) ? "_scripts_" : "_noscripts_") +
           std::get<2>(info.param).name;
}

// Each row becomes four tests, two engines by two scripting modes, all held to the same expected
// result. The generators must stand in the order of the types in Param.
INSTANTIATE_TEST_SUITE_P(Forms, EngineParityForms,
                         ::testing::Combine(::testing::ValuesIn(zktest::browserEngineNames()),
                                            ::testing::Bool(), ::testing::ValuesIn(formCases())),
                         caseName);

}  // namespace
