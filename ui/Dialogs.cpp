#include "Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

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
        if (answer == QMessageBox::Save)
            return SaveChoice::Save;
        return answer == QMessageBox::Discard ? SaveChoice::Discard : SaveChoice::Cancel;
    }

    bool confirm(QWidget* parent, const QString& title, const QString& text) override
    {
        return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
               QMessageBox::Yes;
    }

private:
    static QString Run(QFileDialog& dialog, const FileDialogRequest& r)
    {
        dialog.setDefaultSuffix(r.defaultSuffix);
        dialog.setSizeGripEnabled(true);
        if (!r.fileName.isEmpty())
            dialog.selectFile(r.fileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().first();
    }
};

Dialogs* installed = nullptr;

}  // namespace

Dialogs& currentDialogs()
{
    static QtDialogs real;
    return installed != nullptr ? *installed : real;
}

void installDialogs(Dialogs* dialogs)
{
    installed = dialogs;
}
