// The faces fontconfig knows: the finder of every platform but Windows.

#include "FaceFinder.h"

#include <fontconfig/fontconfig.h>

// Built with the leak checker (AddressSanitizer's), it is told what fontconfig keeps for good.
#if defined(__SANITIZE_ADDRESS__)
#define QS_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QS_LEAK_CHECKED 1
#endif
#endif
#ifdef QS_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace qs {

namespace {

// Starts fontconfig. What it reads of its configuration it keeps for the life of the process and
// frees only in FcFini, which a program that may still look faces up never calls; the leak checker
// is not to count that as a leak of this program's (it would report it from every process).
bool StartFontconfig()
{
#ifdef QS_LEAK_CHECKED
    __lsan::ScopedDisabler kept;
#endif
    return FcInit() != FcFalse;
}

// A face's style from its pattern: bold from semibold up, italic for italic and oblique.
FaceStyle StyleOfPattern(FcPattern* font)
{
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    return StyleOf(weight >= FC_WEIGHT_DEMIBOLD, slant != FC_SLANT_ROMAN);
}

// The style of the face `index` of `file` as the file gives it: the match's own pattern says what
// was asked for once fontconfig's synthetic bold and slant apply, not what the face is.
FaceStyle OwnStyle(const std::string& file, int index)
{
    FaceStyle style = FaceStyle::Regular;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
    FcPatternAddInteger(pattern, FC_INDEX, index);
    FcObjectSet* objects = FcObjectSetBuild(FC_WEIGHT, FC_SLANT, static_cast<char*>(nullptr));
    if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
        if (set->nfont > 0)
            style = StyleOfPattern(set->fonts[0]);
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return style;
}

class FontconfigFaceFinder final : public FaceFinder {
public:
    FontconfigFaceFinder()
    {
        if (!StartFontconfig())
            error_ = "fontconfig could not be started";
    }

    std::vector<std::string> Families() override
    {
        std::vector<std::string> names;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr));
        if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* family = nullptr;
                for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n)
                    names.emplace_back(reinterpret_cast<const char*>(family));
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return names;
    }

    FaceMatch Match(const std::string& faceName, FaceStyle style) override
    {
        FaceMatch m;
        m.requested = faceName;
        const bool isDefault = faceName == kDefaultFaceEntry;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(isDefault ? "sans-serif" : faceName.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, IsBold(style) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, IsItalic(style) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* font = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* value = nullptr;
            if (FcPatternGetString(font, FC_FILE, 0, &value) == FcResultMatch)
                m.file = reinterpret_cast<const char*>(value);
            int index = 0;
            if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch)
                m.index = index;
            bool same = false;
            for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &value) == FcResultMatch; ++n) {
                const std::string family = reinterpret_cast<const char*>(value);
                if (n == 0)
                    m.family = family;
                if (EqualNoCase(family, faceName)) {
                    m.family = family;
                    same = true;
                }
            }
            m.substituted = !isDefault && !same;
            m.style = OwnStyle(m.file, m.index);
            FcPatternDestroy(font);
        } else {
            m.substituted = true;
        }
        FcPatternDestroy(pattern);
        return m;
    }

    std::vector<FaceStyle> Styles(const std::string& family) override
    {
        std::vector<FaceStyle> styles;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
        FcObjectSet* objects = FcObjectSetBuild(FC_WEIGHT, FC_SLANT, static_cast<char*>(nullptr));
        if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
            for (int i = 0; i < set->nfont; ++i)
                styles.push_back(StyleOfPattern(set->fonts[i]));
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return SortedStyles(std::move(styles));
    }

    std::string StartError() const override { return error_; }

private:
    std::string error_;
};

}  // namespace

std::unique_ptr<FaceFinder> MakeFontconfigFaceFinder()
{
    return std::make_unique<FontconfigFaceFinder>();
}

std::unique_ptr<FaceFinder> MakeSystemFaceFinder()
{
    return MakeFontconfigFaceFinder();
}

}  // namespace qs
