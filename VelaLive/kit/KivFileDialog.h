#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Every file and folder picker of the program: the four shapes of
// QFileDialog's static functions, with the same arguments and results.
class KivFileDialog
{
public:
    enum Kind { OpenFile, OpenFiles, SaveFile, ExistingDirectory };

    // Answers pickers in place of a person (tests). Receives the kind, the
    // caption, the starting folder and the filter (empty for a folder) and
    // returns the chosen path(s); an empty list is a cancel. The program
    // leaves it unset, and then the real dialogs open.
    using AnswerFunction = std::function<QStringList(Kind kind, const QString &caption, const QString &dir,
                                                     const QString &filter)>;
    static void setAnswerFunction(AnswerFunction answer);

    static QString getOpenFileName(QWidget *parent = nullptr, const QString &caption = QString(),
                                   const QString &dir = QString(), const QString &filter = QString(),
                                   QString *selectedFilter = nullptr, QFileDialog::Options options = {});
    static QStringList getOpenFileNames(QWidget *parent = nullptr, const QString &caption = QString(),
                                        const QString &dir = QString(), const QString &filter = QString(),
                                        QString *selectedFilter = nullptr, QFileDialog::Options options = {});
    static QString getSaveFileName(QWidget *parent = nullptr, const QString &caption = QString(),
                                   const QString &dir = QString(), const QString &filter = QString(),
                                   QString *selectedFilter = nullptr, QFileDialog::Options options = {});
    static QString getExistingDirectory(QWidget *parent = nullptr, const QString &caption = QString(),
                                        const QString &dir = QString(),
                                        QFileDialog::Options options = QFileDialog::ShowDirsOnly);

private:
    // The answer function's choice, or nothing when none is set.
    static bool answered(Kind kind, const QString &caption, const QString &dir, const QString &filter,
                         QString *selectedFilter, QStringList *chosen);
};
