// Texts of the windows in the chosen language. A window is built with the
// English text of each caption and keeps the English id of the text on the
// control (SetTextId, SetTipId, SetTabIds, SetHeaderIds); ApplyLanguage then
// replaces every such text by the text of the current language when the
// window loads.
#pragma once

#include <QList>

class QObject;
class QString;
class QWidget;

namespace taleron {

// Keeps the English id of a control's caption (a window's title, a label's or
// button's text, a menu's or action's text, a frame's title) and shows its
// English text.
void SetTextId(QObject* control, int id);
// Keeps the English id of a control's or an action's tooltip and shows it.
void SetTipId(QObject* control, int id);
// The ids of the captions and tooltips of a tab widget's or tab bar's tabs
// (0: none), and of a tree's or table's column headers.
void SetTabIds(QWidget* tabs, const QList<int>& textIds, const QList<int>& tipIds = {});
void SetHeaderIds(QWidget* view, const QList<int>& ids);

// The width in design twips that a control (a button, radio button, check
// box, label or frame) needs to show the text of an id whole in the longest of
// the three languages, so that one layout serves every language.
double WidestTextTwips(QWidget* control, int textId);

// A caption without the marks of its access key, as a tooltip or a file name
// shows it ("Cu&t" is "Cut", "&&" is "&").
QString WithoutAccessKey(const QString& caption);

// Replaces every text of the window that carries an id (the window's title,
// every nested control, menu and action) by the text of the current
// language. A text whose id has no entry stays as it is.
void ApplyLanguage(QWidget* window);

// The main window's language step: shows the language dialog modally while no
// language has been confirmed, then applies the language to the window and
// to Qt's own texts (InstallQtTranslations).
void InitLanguage(QWidget* window);

// Loads Qt's own translation of the current language (Portuguese (BR),
// Polish), or none for English, in place of the one loaded before.
void InstallQtTranslations();

// Start-up of the language in one call: reads Config.ini, then InitLanguage
// on the main window.
void RunLanguageStartup(QWidget* mainWindow);

}  // namespace taleron
