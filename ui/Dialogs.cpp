/*
 * Puts the editor's modal questions behind one replaceable object. Code asks through
 * currentDialogs(), which gives the object installed last or, with none, a QtDialogs built on Qt's
 * own boxes. The two request builders fill a FileDialogRequest, and both file dialogs pass it to
 * the shared Run, which applies it in a fixed order and waits. fontListSaveTarget asks through the
 * same access point, so an installed object answers its questions too.
 */
#include "Dialogs.h"

#include "TextConversions.h"

#include "glyphs/CodePage.h"
#include "slots/FontListFile.h"
#include "slots/FontSlots.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>


namespace {

class QtDialogs final : public Dialogs {
public:
    QString getSaveFileName(QWidget* parent, const FileDialogRequest& r) override
    {
        QFileDialog dialog(parent, r.title, r.folder, r.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        return Run(dialog, r);
    }

    QString getOpenFileName(QWidget* parent, const FileDialogRequest& r) override
    {
        QFileDialog dialog(parent, r.title, r.folder, r.filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        return Run(dialog, r);
    }

    void critical(QWidget* parent, const QString& title, const QString& text) override
    {
        QMessageBox::critical(parent, title, text);
    }

    void warning(QWidget* parent, const QString& title, const QString& text) override
    {
        QMessageBox::warning(parent, title, text);
    }

    SaveChoice askToSave(QWidget* parent, const QString& title, const QString& text) override
    {
        const auto answer = QMessageBox::question(parent, title, text,
                                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                                  QMessageBox::Save);
        // Whatever is neither Save nor Discard becomes Cancel, so edits are dropped only on an
        // explicit Discard.
        if (answer == QMessageBox::Save)
            return SaveChoice::Save;
        return answer == QMessageBox::Discard ? SaveChoice::Discard : SaveChoice::Cancel;
    }

    bool confirm(QWidget* parent, const QString& title, const QString& text) override
    {
        return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
               QMessageBox::Yes;
    }

    Answer ask(QWidget* parent, const QString& title, const QString& text) override
    {
        const auto answer = QMessageBox::question(parent, title, text,
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                  QMessageBox::Yes);
        if (answer == QMessageBox::Yes)
            return Answer::Yes;
        return answer == QMessageBox::No ? Answer::No : Answer::Cancel;
    }

    std::optional<QString> getText(QWidget* parent, const QString& title, const QString& label,
                                   const QString& text) override
    {
        bool ok = false;
        // An accepted empty line and a cancel can both give an empty string; only ok tells them
        // apart.
        const QString answer = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
        return ok ? std::optional<QString>(answer) : std::nullopt;
    }

    QString getExistingDirectory(QWidget* parent, const QString& title, const QString& folder) override
    {
        return QFileDialog::getExistingDirectory(parent, title, folder);
    }

private:
    static QString Run(QFileDialog& dialog, const FileDialogRequest& r)
    {
        // Replaces the single entry the constructor received, and comes before selectNameFilter,
        // which needs its entry to be in the list.
        dialog.setNameFilters(QStringList{r.filter} + r.moreFilters);
        if (!r.selectedFilter.isEmpty())
            dialog.selectNameFilter(r.selectedFilter);
        dialog.setDefaultSuffix(r.defaultSuffix);
        // An entry of one extension ("Name (*.ext)") makes that extension the suffix.
        const auto followFilter = [&dialog](const QString& filter) {
            // Takes exactly one extension at the end of the entry: "UT Font List (*.utfl)" gives
            // "utfl", while "Font lists (*.utfl *.qfl)" has a space where the closing parenthesis
            // must be, so the suffix stays as it was.
            static const QRegularExpression single(QStringLiteral("\\(\\*\\.(\\w+)\\)$"));
            if (const QRegularExpressionMatch m = single.match(filter); m.hasMatch())
                dialog.setDefaultSuffix(m.captured(1));
        };
        // filterSelected reports what the user picks, so the entry picked at the start is applied
        // by hand.
        if (!r.selectedFilter.isEmpty())
            followFilter(r.selectedFilter);
        // With the dialog as context the connection ends with it, and so does the lambda's
        // reference to it.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
        dialog.setSizeGripEnabled(true);
        if (!r.fileName.isEmpty())
            dialog.selectFile(r.fileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().first();
    }
};

// A raw pointer: the installed object must live until another one or nullptr is installed, as
// currentDialogs() hands it out unchecked.
Dialogs* installed = nullptr;

}  // namespace

std::optional<QString> Dialogs::getText(QWidget*, const QString&, const QString&, const QString&)
{
    return std::nullopt;
}

QString Dialogs::getExistingDirectory(QWidget*, const QString&, const QString&)
{
    return QString();
}

Dialogs& currentDialogs()
{
    static QtDialogs real;
    return installed != nullptr ? *installed : real;
}

void installDialogs(Dialogs* dialogs)
{
    installed = dialogs;
}

FileDialogRequest saveFontListRequest(const QString& folder, bool preferQfl)
{
    FileDialogRequest r;
    r.title = QStringLiteral("Save Font List");
    r.folder = folder;
    r.fileName = preferQfl ? QStringLiteral("*.qfl") : QStringLiteral("*.utfl");
    r.filter = QString::fromLatin1(kUtflFilter);
    r.moreFilters = {QString::fromLatin1(kQflFilter)};
    // Left empty for .utfl: Run then selects no entry, the first one in the list stands, and the
    // suffix comes from defaultSuffix alone.
    r.selectedFilter = preferQfl ? QString::fromLatin1(kQflFilter) : QString();
    r.defaultSuffix = preferQfl ? QStringLiteral("qfl") : QStringLiteral("utfl");
    return r;
}

FileDialogRequest loadFontListRequest(const QString& folder)
{
    FileDialogRequest r;
    r.title = QStringLiteral("Load Files");
    r.folder = folder;
    r.filter = QString::fromLatin1(kUtflFilter);
    r.moreFilters = {QString::fromLatin1(kQflFilter), QString::fromLatin1(kAnyListFilter)};
    // This entry names two extensions, so the suffix stays "utfl" until the user picks the .qfl
    // entry.
    r.selectedFilter = QString::fromLatin1(kAnyListFilter);
    r.defaultSuffix = QStringLiteral("utfl");
    return r;
}

QString fontListSaveTarget(QWidget* parent, const QString& title, const QString& file, const qs::SlotTable& table,
                           qs::FontListFormat heldIn)
{
    if (qs::FontListFormatOf(toPath(file)) == qs::FontListFormat::Qfl)
        return file;
    const std::vector<std::string> lost = qs::OptionsLostInUtfl(table, heldIn);
    if (lost.empty())
        return file;
    QStringList lines;
    for (const std::string& line : lost)
        lines << QString::fromStdString(line);
    const QFileInfo info(file);
    // Only the last extension is exchanged and the folder is kept: "a/fonts.v2.utfl" becomes
    // "a/fonts.v2.qfl".
    const QString qfl = info.dir().filePath(info.completeBaseName() + QStringLiteral(".qfl"));
    // One arg call fills all three places at once, so a "%1" inside a file name is not taken for a
    // place.
    const QString text = QStringLiteral("These settings are kept only in a .qfl font list:\n\n%1\n\n"
                                        "Keep them in a .qfl instead? Yes saves %2; No saves %3 without them.")
                             .arg(lines.join(u'\n'), QFileInfo(qfl).fileName(), info.fileName());
    switch (currentDialogs().ask(parent, title, text)) {
    case Answer::Yes:
        // The .qfl path was derived here, not picked by the user, so replacing a file there needs
        // its own question. A refusal gives "", the same as Cancel.
        if (QFileInfo::exists(qfl) &&
            !currentDialogs().confirm(parent, title,
                                      QStringLiteral("%1 already exists. Replace it?").arg(QFileInfo(qfl).fileName())))
            return {};
        return qfl;
    case Answer::No:
        return file;
    case Answer::Cancel:
        break;
    }
    return {};
}
