/*
 * Holds the slot table and derives its changed state from the undo stack, whose cleanChanged is
 * passed on inverted as modifiedChanged. load and save take over the file name and reset that
 * state only after the core reports success.
 */
#include "FontListDocument.h"

#include "TextConversions.h"

#include <QUndoStack>

#include <filesystem>

FontListDocument::FontListDocument(QObject* parent) : QObject(parent), undoStack_(new QUndoStack(this))
{
    connect(undoStack_, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

FontListDocument::~FontListDocument() = default;

qs::FontListFormat FontListDocument::format() const
{
    return qs::FontListFormatOf(toPath(file_));
}

bool FontListDocument::isModified() const
{
    return !undoStack_->isClean();
}

void FontListDocument::push(QUndoCommand* command)
{
    undoStack_->push(command);
}

void FontListDocument::setSlotQuietly(int k, const SlotContent& content)
{
    table_.Slot(k) = content.slot;
    table_.Options(k) = content.options;
}

void FontListDocument::setContent(int k, const SlotContent& content)
{
    table_.Slot(k) = content.slot;
    table_.Options(k) = content.options;
    emit slotChanged(k);
}

qs::LoadStatus FontListDocument::load(const QString& file)
{
    // Read into a local table, so a failed load leaves the edited list, its file and its history
    // as they were.
    qs::SlotTable loaded;
    const qs::LoadStatus status = qs::LoadAnyFontList(toPath(file), loaded);
    if (!status)
        return status;
    table_ = loaded;
    file_ = file;
    // A new list starts a new history: the one before was about another list. (Clearing a
    // history away from its clean state says the list is unchanged: cleanChanged.)
    undoStack_->clear();
    // Sent last, so listeners find the new table, file name and empty history in place.
    emit fileChanged(file_);
    emit listReplaced();
    return status;
}

qs::SaveStatus FontListDocument::save(const QString& file)
{
    const qs::SaveStatus status = qs::SaveAnyFontList(toPath(file), table_);
    if (!status)
        return status;
    // Compared before file_ is assigned; afterwards the two would be equal and fileChanged would
    // not be sent.
    const bool renamed = file != file_;
    file_ = file;
    undoStack_->setClean();
    if (renamed)
        emit fileChanged(file_);
    return status;
}
