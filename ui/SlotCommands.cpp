/*
 * Turns changes to font slots into undo steps that write whole slot contents back to the document.
 * The base command keeps the before and after contents of its slots and does both directions; the
 * derived kinds supply only a text and the slots, and field edits can also merge. Building a
 * command leaves the document alone: QUndoStack::push calls redo(), which applies the "after"
 * contents the first time too. The field that ChangedField finds gives a field edit its text and
 * decides which later edits may join it.
 */
#include "SlotCommands.h"

#include <utility>

namespace {

// The id under which field edits merge (QUndoCommand::id).
constexpr int kFieldEditId = 1;

QString fieldName(SlotField field)
{
    switch (field) {
    case SlotField::Name: return QStringLiteral("Font Name");
    case SlotField::Face: return QStringLiteral("Face");
    case SlotField::Size: return QStringLiteral("Height");
    case SlotField::Offset: return QStringLiteral("Offset");
    case SlotField::Space: return QStringLiteral("Space");
    case SlotField::PageSize: return QStringLiteral("Page Size");
    case SlotField::LineStep: return QStringLiteral("Line Step");
    case SlotField::Style: return QStringLiteral("Style");
    case SlotField::Options: return QStringLiteral("Glyphs");
    case SlotField::Several: break;
    }
    return QStringLiteral("Edit");
}

SlotChange oneSlot(int slot, const SlotContent& before, const SlotContent& after)
{
    return SlotChange{slot, before, after};
}

}  // namespace

SlotsCommand::SlotsCommand(FontListDocument* document, const QString& text, std::vector<SlotChange> changes)
    : QUndoCommand(text), document_(document), changes_(std::move(changes))
{
}

void SlotsCommand::undo()
{
    // Walks backwards, so that if a slot were listed twice, its earliest "before" would be written
    // last and win.
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it)
        document_->setContent(it->slot, it->before);
}

void SlotsCommand::redo()
{
    for (const SlotChange& c : changes_)
        document_->setContent(c.slot, c.after);
}

// Counts the fields that differ and remembers the last one. Name and height both changed give a
// count of 2 and so Several; no counted difference gives Several too.
SlotField ChangedField(const SlotContent& before, const SlotContent& after)
{
    const qs::FontSlot& a = before.slot;
    const qs::FontSlot& b = after.slot;
    int count = 0;
    SlotField field = SlotField::Several;
    const auto note = [&count, &field](bool differs, SlotField f) {
        if (differs) {
            ++count;
            field = f;
        }
    };
    note(a.Name() != b.Name(), SlotField::Name);
    // The face can sit in the record, in the options' face name or in a BMFont, so a change in
    // more than one of them still counts once.
    note(a.FaceName() != b.FaceName() || before.options.faceName != after.options.faceName ||
             before.options.bmfont != after.options.bmfont,
         SlotField::Face);
    note(a.PointSize() != b.PointSize(), SlotField::Size);
    note(a.Offset() != b.Offset(), SlotField::Offset);
    note(a.Spacing() != b.Spacing(), SlotField::Space);
    // Width and height are one field: going from 256 x 256 to 512 x 512 counts once.
    note(a.PageWidth() != b.PageWidth() || a.PageHeight() != b.PageHeight(), SlotField::PageSize);
    note(a.LineStep() != b.LineStep(), SlotField::LineStep);
    note(before.options.style != after.options.style, SlotField::Style);
    // The options already counted above, and the BMFont's folder, are made equal in the copies, so
    // that a style change, say, isn't counted again as Options.
    qs::SlotOptions o = before.options, p = after.options;
    o.style = p.style;
    o.faceName = p.faceName;
    o.bmfont = p.bmfont;
    o.bmfontFolder = p.bmfontFolder;
    note(o != p, SlotField::Options);
    return count == 1 ? field : SlotField::Several;
}

FieldEditCommand::FieldEditCommand(FontListDocument* document, int slot, SlotField field, const SlotContent& before,
                                   const SlotContent& after)
    : SlotsCommand(document, QStringLiteral("%1 of slot %2").arg(fieldName(field)).arg(slot),
                   {oneSlot(slot, before, after)}),
      field_(field)
{
}

int FieldEditCommand::id() const
{
    return kFieldEditId;
}

// QUndoStack offers the newer command only when both ids are equal and not -1. The first "before"
// stays and the newer "after" replaces this one: height 10 to 11, then 11 to 12, becomes 10 to 12.
bool FieldEditCommand::mergeWith(const QUndoCommand* other)
{
    // The cast relies on no other command class returning this id.
    const auto* next = static_cast<const FieldEditCommand*>(other);
    if (field_ == SlotField::Several || next->field_ != field_ || next->changes_.front().slot != changes_.front().slot)
        return false;
    changes_.front().after = next->changes_.front().after;
    // Typing a field back to what it was is no step at all.
    setObsolete(changes_.front().after == changes_.front().before);
    return true;
}

FitCommand::FitCommand(FontListDocument* document, int slot, const SlotContent& before, const SlotContent& after)
    : SlotsCommand(document, QStringLiteral("Fit of slot %1").arg(slot), {oneSlot(slot, before, after)})
{
}

FamilyCommand::FamilyCommand(FontListDocument* document, const QString& face, std::vector<SlotChange> changes)
    : SlotsCommand(document, QString(), std::move(changes))
{
    // The text is set here because it needs the slot numbers, read from changes_ now that the
    // argument has been moved from. First and last are the ends of the list, so the changes must
    // come in slot order.
    const int first = changes_.empty() ? 0 : changes_.front().slot;
    const int last = changes_.empty() ? 0 : changes_.back().slot;
    setText(first == last ? QStringLiteral("Family %1 in slot %2").arg(face).arg(first)
                          : QStringLiteral("Family %1 in slots %2 to %3").arg(face).arg(first).arg(last));
}

ImportBmFontCommand::ImportBmFontCommand(FontListDocument* document, int slot, const SlotContent& before,
                                         const SlotContent& after)
    : SlotsCommand(document, QStringLiteral("Import BMFont into slot %1").arg(slot), {oneSlot(slot, before, after)})
{
}

FallbacksCommand::FallbacksCommand(FontListDocument* document, int slot, const SlotContent& before,
                                   const SlotContent& after)
    : SlotsCommand(document, QStringLiteral("Fallback faces of slot %1").arg(slot), {oneSlot(slot, before, after)})
{
}

CreateNameCommand::CreateNameCommand(FontListDocument* document, int slot, const SlotContent& before,
                                     const SlotContent& after)
    : SlotsCommand(document, QStringLiteral("Create Name in slot %1").arg(slot), {oneSlot(slot, before, after)})
{
}

ClearSlotCommand::ClearSlotCommand(FontListDocument* document, int slot, const SlotContent& before)
    : SlotsCommand(document, QStringLiteral("Clear slot %1").arg(slot), {oneSlot(slot, before, SlotContent{})})
{
}
