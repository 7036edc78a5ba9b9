#pragma once
// Answers the editor's dialogs from a script and records what they were asked, for the widget tests
// (installDialogs). Unscripted answers: no file, Discard for unsaved edits, No, Cancel, no text.

#include "Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

class ScriptedDialogs final : public Dialogs {
public:
    std::deque<QString> answers;           ///< file and folder names to give, in order ("" cancels)
    QList<FileDialogRequest> saveRequests;
    QList<FileDialogRequest> openRequests;
    QStringList folderRequests;            ///< the folders the folder questions started in
    QStringList errors;
    QStringList warnings;
    std::deque<SaveChoice> saveChoices;  ///< answers to "Save changes...?"; none scripted: Discard
    QStringList questions;               ///< every question asked, unsaved edits and confirmations
    std::deque<bool> confirmations;      ///< answers to yes-or-no questions; none scripted: No
    std::deque<Answer> answersToAsk;     ///< answers to Yes/No/Cancel questions; none scripted: Cancel
    std::deque<QString> texts;           ///< answers to text prompts; none scripted: cancelled
    QStringList textPrompts;             ///< every text prompt's label

    QString getSaveFileName(QWidget*, const FileDialogRequest& r) override
    {
        saveRequests << r;
        return Next();
    }
    QString getOpenFileName(QWidget*, const FileDialogRequest& r) override
    {
        openRequests << r;
        return Next();
    }
    void critical(QWidget*, const QString&, const QString& text) override { errors << text; }
    void warning(QWidget*, const QString&, const QString& text) override { warnings << text; }
    SaveChoice askToSave(QWidget*, const QString&, const QString& text) override
    {
        questions << text;
        if (saveChoices.empty())
            return SaveChoice::Discard;
        const SaveChoice c = saveChoices.front();
        saveChoices.pop_front();
        return c;
    }
    bool confirm(QWidget*, const QString&, const QString& text) override
    {
        questions << text;
        if (confirmations.empty())
            return false;
        const bool yes = confirmations.front();
        confirmations.pop_front();
        return yes;
    }

    Answer ask(QWidget*, const QString&, const QString& text) override
    {
        questions << text;
        if (answersToAsk.empty())
            return Answer::Cancel;
        const Answer a = answersToAsk.front();
        answersToAsk.pop_front();
        return a;
    }

    QString getExistingDirectory(QWidget*, const QString&, const QString& folder) override
    {
        folderRequests << folder;
        return Next();
    }

    std::optional<QString> getText(QWidget*, const QString&, const QString& label, const QString&) override
    {
        textPrompts << label;
        if (texts.empty())
            return std::nullopt;
        QString t = texts.front();
        texts.pop_front();
        return t;
    }

private:
    QString Next()
    {
        if (answers.empty())
            return {};
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};
