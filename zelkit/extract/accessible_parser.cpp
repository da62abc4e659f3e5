// What assistive technology reads from a zParser's widget: the box captioned "Parser".
#include <zelkit/extract/zparserwidget.h>
#include <zelkit/frame/accessible_p.h>

namespace zelkit {

namespace {

class ParserAccessible : public ControlAccessible {
  public:
    explicit ParserAccessible(QWidget* w) : ControlAccessible(w, QAccessible::Grouping) {}

  protected:
    QString name() const override { return QStringLiteral("Parser"); }
};

}  // namespace

ZELKIT_REGISTER_ACCESSIBLE(zParserWidget, ParserAccessible)

}  // namespace zelkit
