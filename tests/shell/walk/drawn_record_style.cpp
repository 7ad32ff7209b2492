// A style plugin for the walk through the program under a real X server (walk_test.cpp): the
// program, started with QT_PLUGIN_PATH on this plugin's folder and QT_STYLE_OVERRIDE naming it,
// draws with Fusion, Qt's own style on X11 without a desktop theme, and this style writes every text
// it is asked to draw to the file ALPHACALC_DRAWN_TEXTS names: each cell of an item view, each
// label a style draws (header titles, button captions, the texts of labels and message boxes) and
// each menu entry, with the window it is drawn in. Nothing of the program changes; what is never
// drawn (a header of no sections, rows a view never paints) never reaches the file. One line for
// each text, tab-separated:
//   X window id of the top-level window, its title, the item view the text belongs to (an address,
//   or "-"), the class of the widget drawn on, the kind ("cell", "cell-selected", "text", "menu"),
//   the rectangle "x,y,w,h" in the top-level window's coordinates, the text.
// A tab or a line end in a text is written as a blank.
#include <QAbstractItemView>
#include <QFile>
#include <QHeaderView>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStylePlugin>
#include <QWidget>

namespace {

class DrawnRecordStyle : public QProxyStyle {
 public:
  DrawnRecordStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    m_file.setFileName(qEnvironmentVariable("ALPHACALC_DRAWN_TEXTS"));
    if (!m_file.fileName().isEmpty()) m_file.open(QIODevice::WriteOnly | QIODevice::Append);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_ItemViewItem) {
      if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
        if (!item->text.isEmpty())
          Record(painter, widget, item->state & State_Selected ? "cell-selected" : "cell", item->rect,
                 item->text);
      }
    } else if (element == CE_MenuItem) {
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        if (!item->text.isEmpty()) Record(painter, widget, "menu", item->rect, item->text);
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                    const QString& text, QPalette::ColorRole textRole) const override {
    if (!text.isEmpty()) Record(painter, nullptr, "text", rect, text);
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
  }

 private:
  void Record(QPainter* painter, const QWidget* widget, const char* kind, const QRect& rect,
              const QString& text) const {
    if (!m_file.isOpen()) return;
    // The widget painted on: the painter's device while a widget paints itself (a view's viewport,
    // a label); nothing is recorded for a picture painted off the screen.
    const QWidget* device = painter ? dynamic_cast<const QWidget*>(painter->device()) : nullptr;
    if (device == nullptr) device = widget;
    if (device == nullptr) return;
    const QWidget* window = device->window();
    const QRect drawn = painter ? painter->worldTransform().mapRect(rect) : rect;
    const QPoint origin = device->mapTo(window, drawn.topLeft());
    // The class that names what is drawn: a viewport is its scroll area's.
    const QWidget* named = device;
    if (QByteArray(named->metaObject()->className()) == "QWidget" && named->parentWidget())
      named = named->parentWidget();
    // The view a text belongs to: a header's is the table it heads.
    const QWidget* view = nullptr;
    for (const QWidget* w = device; w != nullptr && w != window; w = w->parentWidget()) {
      if (qobject_cast<const QAbstractItemView*>(w) && !qobject_cast<const QHeaderView*>(w)) {
        view = w;
        break;
      }
    }
    QString clean = text;
    clean.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    clean.replace(QChar::LineSeparator, QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    QString title = window->windowTitle();
    title.replace(QLatin1Char('\t'), QLatin1Char(' '));
    const QString line =
        QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6,%7,%8,%9\t")
            .arg(QString::number(window->internalWinId()), title,
                 view ? QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(view), 16)
                      : QStringLiteral("-"),
                 QString::fromLatin1(named->metaObject()->className()), QString::fromLatin1(kind))
            .arg(origin.x())
            .arg(origin.y())
            .arg(drawn.width())
            .arg(drawn.height()) +
        clean + QLatin1Char('\n');
    m_file.write(line.toUtf8());
    m_file.flush();
  }

  mutable QFile m_file;
};

class DrawnRecordStylePlugin : public QStylePlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "drawn_record_style.json")
 public:
  QStyle* create(const QString& key) override {
    return key.compare(QLatin1String("alphacalc-drawn-record"), Qt::CaseInsensitive) == 0
               ? new DrawnRecordStyle
               : nullptr;
  }
};

} // namespace

#include "drawn_record_style.moc"
