/*
 * Puts window texts into the current language through ids kept as dynamic properties on each
 * control. SetTextId, SetTipId, SetTabIds and SetHeaderIds store those ids and show the English
 * text. ApplyLanguage later walks the whole object tree of a window once and rewrites each
 * caption, tooltip, tab and column header by control kind. It looks each id up in the current
 * language and falls back to the English string table. When neither has an entry, the control
 * keeps its text. InitLanguage orders start-up: the optional language dialog, then Qt's own
 * translator, then ApplyLanguage on the window.
 */
#include "frame/LanguageUi.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeView>
#include <QTranslator>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "base/Language.h"
#include "base/StringTable.h"
#include "comm/ConfigIni.h"
#include "frame/frmSelectLanguage.h"
#include "frame/Twips.h"

namespace taleron {
namespace {

// Property names shared by the setters below and by ApplyTo; MainWindow.cpp also writes "textId"
// and "tipId" as literals, so a rename here must be matched there.
const char kTextId[] = "textId";
const char kTipId[] = "tipId";
const char kTabTextIds[] = "tabTextIds";
const char kTabTipIds[] = "tabTipIds";
const char kHeaderIds[] = "headerIds";

// An absent property gives 0, which TextOf rejects; a set one goes through its string form to
// TextIdOf.
int IdOf(const QVariant& v) { return v.isValid() ? TextIdOf(v.toString().toStdString()) : 0; }

// The text of an id in the current language, or nothing when the table has
// no entry for it (the control then keeps its text).
std::optional<QString> TextOf(int id) {
    // Ids below 1, including the 0 that marks "none" in tab lists, are never looked up.
    if (id < 1) return std::nullopt;
    std::optional<std::string> text = LanguageEntry(id);
    if (!text) text = StringTableEntry(id);
    if (!text) return std::nullopt;
    return QString::fromStdString(*text);
}

std::optional<QString> TextOfProperty(const QObject* o, const char* name) { return TextOf(IdOf(o->property(name))); }

// Keeps one entry per item, so position i of the list is tab or column i; an unset item becomes 0.
QList<int> IdList(const QVariant& v) {
    QList<int> ids;
    for (const QVariant& item : v.toList()) ids.push_back(IdOf(item));
    return ids;
}

// The caption of a control: its title, text or heading, by kind.
void SetCaption(QObject* o, const QString& text) {
    // The order of the casts matters: a menu is itself a window widget, so it must be caught
    // before the last branch, which would set its window title instead of its title.
    if (auto* menu = qobject_cast<QMenu*>(o)) {
        menu->setTitle(text);  // a menu is a popup window: its title is its caption
    } else if (auto* label = qobject_cast<QLabel*>(o)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(o)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(o)) {
        group->setTitle(text);
    } else if (auto* action = qobject_cast<QAction*>(o)) {
        action->setText(text);
    } else if (auto* w = qobject_cast<QWidget*>(o); w && (w->isWindow() || qobject_cast<QDockWidget*>(w))) {
        w->setWindowTitle(text);
    }
}

// The widget test comes first; an action is not a widget and takes the second branch.
void SetTip(QObject* o, const QString& text) {
    if (auto* w = qobject_cast<QWidget*>(o)) w->setToolTip(text);
    else if (auto* action = qobject_cast<QAction*>(o)) action->setToolTip(text);
}

// Only existing tabs are touched: ids past the tab count are ignored, and tabs past the end of an
// id list keep their text. An object that is neither kind has a count of 0, so nothing happens.
void ApplyTabs(QObject* o) {
    QList<int> texts = IdList(o->property(kTabTextIds));
    QList<int> tips = IdList(o->property(kTabTipIds));
    auto* tabWidget = qobject_cast<QTabWidget*>(o);
    auto* tabBar = qobject_cast<QTabBar*>(o);
    const int count = tabWidget ? tabWidget->count() : tabBar ? tabBar->count() : 0;
    for (int i = 0; i < count; ++i) {
        if (i < texts.size()) {
            // Inside the loop the count is above 0, so one of the two casts succeeded and the
            // conditional calls that one.
            if (auto t = TextOf(texts[i])) tabWidget ? tabWidget->setTabText(i, *t) : tabBar->setTabText(i, *t);
        }
        if (i < tips.size()) {
            if (auto t = TextOf(tips[i])) tabWidget ? tabWidget->setTabToolTip(i, *t) : tabBar->setTabToolTip(i, *t);
        }
    }
}

void ApplyHeaders(QObject* o) {
    QList<int> ids = IdList(o->property(kHeaderIds));
    for (int i = 0; i < ids.size(); ++i) {
        std::optional<QString> t = TextOf(ids[i]);
        if (!t) continue;
        // Tree and table widgets are item views too, so they are tested before the generic model
        // branch.
        if (auto* tree = qobject_cast<QTreeWidget*>(o)) {
            if (i < tree->columnCount()) tree->headerItem()->setText(i, *t);
        } else if (auto* table = qobject_cast<QTableWidget*>(o)) {
            if (i < table->columnCount()) {
                // A table has no header item for a column until one is set; one is created here
                // (the table owns it) so that setText has an item to write to.
                if (!table->horizontalHeaderItem(i)) table->setHorizontalHeaderItem(i, new QTableWidgetItem);
                table->horizontalHeaderItem(i)->setText(*t);
            }
        } else if (auto* view = qobject_cast<QAbstractItemView*>(o); view && view->model()) {
            // A plain view only gets the text through its model's setHeaderData, so a model that
            // ignores header data keeps its own headers.
            if (i < view->model()->columnCount()) view->model()->setHeaderData(i, Qt::Horizontal, *t);
        }
    }
}

// Each of the four kinds of text is handled on its own; tab and header work runs only when its
// property was set.
void ApplyTo(QObject* o) {
    if (auto t = TextOfProperty(o, kTextId)) SetCaption(o, *t);
    if (auto t = TextOfProperty(o, kTipId)) SetTip(o, *t);
    if (o->property(kTabTextIds).isValid() || o->property(kTabTipIds).isValid()) ApplyTabs(o);
    if (o->property(kHeaderIds).isValid()) ApplyHeaders(o);
}

}  // namespace

void SetTextId(QObject* control, int id) {
    control->setProperty(kTextId, id);
    // The caption changes only when some text exists for the id: the English entry when there is
    // one, otherwise the current-language entry.
    if (auto t = TextOf(id)) {
        // The design shows the English text; ApplyLanguage translates it.
        if (auto english = StringTableEntry(id)) SetCaption(control, QString::fromStdString(*english));
        else SetCaption(control, *t);
    }
}

// Shows the text of every language in turn, measures it, and then puts back the text that was
// shown. A frame is measured by TextTwips, a button or label by its size hint in pixels converted
// to twips, and any other control gives 0.
double WidestTextTwips(QWidget* control, int textId) {
    if (auto* box = qobject_cast<QGroupBox*>(control)) {
        const QString shown = box->title();
        double widest = 0;
        for (int offset : kLanguageOffsets) {
            box->setTitle(QString::fromStdString(ResTextIn(textId, offset)));
            widest = std::max(widest, TextTwips(box));
        }
        box->setTitle(shown);
        return widest;
    }
    auto* button = qobject_cast<QAbstractButton*>(control);
    auto* label = qobject_cast<QLabel*>(control);
    if (!button && !label) return 0;
    // Writes through whichever of the two casts succeeded; the check above guarantees one did.
    auto show = [&](const QString& text) { button ? button->setText(text) : label->setText(text); };
    const QString shown = button ? button->text() : label->text();
    int widest = 0;
    for (int offset : kLanguageOffsets) {
        show(QString::fromStdString(ResTextIn(textId, offset)));
        widest = std::max(widest, control->sizeHint().width());
    }
    show(shown);
    return widest * kTwipsPerPixel;  // the fitting never makes it narrower
}

// Unlike SetTextId, there is no fallback: without an English entry the tooltip is left as it is
// until ApplyLanguage runs.
void SetTipId(QObject* control, int id) {
    control->setProperty(kTipId, id);
    if (auto english = StringTableEntry(id)) SetTip(control, QString::fromStdString(*english));
}

// Both lists are stored even when empty, and a stored empty list is still a valid property, so
// ApplyTo will still call ApplyTabs for this widget.
void SetTabIds(QWidget* tabs, const QList<int>& textIds, const QList<int>& tipIds) {
    QVariantList texts, tips;
    for (int id : textIds) texts.push_back(id);
    for (int id : tipIds) tips.push_back(id);
    tabs->setProperty(kTabTextIds, texts);
    tabs->setProperty(kTabTipIds, tips);
}

void SetHeaderIds(QWidget* view, const QList<int>& ids) {
    QVariantList list;
    for (int id : ids) list.push_back(id);
    view->setProperty(kHeaderIds, list);
}

QString WithoutAccessKey(const QString& caption) {
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // An '&' is dropped and the character after it is kept, so "&&" gives "&"; a final '&' has
        // nothing after it and stays ("a&" gives "a&").
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
        text += caption[i];
    }
    return text;
}

void ApplyLanguage(QWidget* window) {
    if (!window) return;
    // Every control, menu and action once, nested ones included, in child
    // order; actions shown by a control but owned elsewhere are included.
    QSet<QObject*> visited;
    // The visited set stops one action that is shown by several widgets, such as a menu and a
    // toolbar, from being translated more than once.
    auto visit = [&](QObject* o) {
        if (visited.contains(o)) return;
        visited.insert(o);
        ApplyTo(o);
    };
    visit(window);
    for (QAction* a : window->actions()) visit(a);
    // findChildren searches recursively, so controls nested at any depth are reached, and each
    // one's own actions are visited right after it.
    for (QObject* o : window->findChildren<QObject*>()) {
        visit(o);
        if (auto* w = qobject_cast<QWidget*>(o))
            for (QAction* a : w->actions()) visit(a);
    }
}

void InstallQtTranslations() {
    // Qt's own texts (the buttons of message boxes, the file dialogs) follow
    // the language, from the translations that come with Qt.
    static QTranslator* installed = nullptr;
    // Only one translator is ever installed: the one from the previous call is removed and deleted
    // before the current language is looked at.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    const int offset = Language().LanguageOffset;
    // Only offsets 900 (qtbase_pt_BR) and 1800 (qtbase_pl) have a catalogue; any other offset
    // leaves Qt untranslated, because the old translator is already gone.
    const char* name = offset == 900 ? "qtbase_pt_BR" : offset == 1800 ? "qtbase_pl" : nullptr;
    // Without an application object nothing can be installed.
    if (!name || !QCoreApplication::instance()) return;
    auto* translator = new QTranslator();
    // A catalogue that is absent from Qt's translations directory leaves no translator installed.
    if (!translator->load(QString::fromLatin1(name), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
}

void InitLanguage(QWidget* window) {
    // The dialog runs modally and exec blocks, so the translator and texts below use whatever
    // language it left chosen.
    if (Language().LanguageDialogShown == 0) {
        frmSelectLanguage dialog(window);
        dialog.exec();
    }
    InstallQtTranslations();
    ApplyLanguage(window);
}

void RunLanguageStartup(QWidget* mainWindow) {
    // The configuration is read before InitLanguage checks whether the language dialog has already
    // been shown.
    ReadConfigIni();
    InitLanguage(mainWindow);
}

}  // namespace taleron
