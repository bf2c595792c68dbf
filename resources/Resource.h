#pragma once
// The program's embedded resources by name: the start and finish sounds, the check box bitmaps,
// the button glyphs and the program icon. Names are matched without regard to case
// ("ID_Start", "checkbox"). The files are compiled into the program (Resource.qrc) and are
// registered on first use, so a lookup works from this static library without any set-up.
// The pixmap and icon functions need a QGuiApplication.

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QUrl>

#include <string_view>

namespace zorq::resources {

// The ":/zorq/..." path of the named resource, for QFile, QPixmap or QImage: the sounds
// ID_START and ID_FINISH (.wav), the bitmaps CHECKBOX, UNCHECKBOX, BTN_ENTER, BTN_EXIT and
// BTN_CONTINUE (.bmp), and MAINICON (.rgba: 32 x 32 pixels of four bytes, red, green, blue and
// alpha, rows from the top). Empty for an unknown name.
QString ResourcePath(std::string_view name);

// The same resource as a "qrc:/zorq/..." URL, as QSoundEffect takes it. Empty for an unknown
// name.
QUrl ResourceUrl(std::string_view name);

// The named bitmap as a glyph: the colour of its bottom-left pixel is transparent. A null
// pixmap for an unknown name.
QPixmap LoadGlyph(std::string_view name);

// A button glyph (BTN_ENTER, BTN_EXIT, BTN_CONTINUE): a strip of square images, the first the
// normal picture and the second the disabled one, where the colour of the strip's bottom-left
// pixel is transparent. The icon's Normal mode is the first image, its Disabled mode the
// second; a strip with only one image leaves the disabled look to Qt. A null icon for an
// unknown name.
QIcon TwoImageGlyph(std::string_view name);

// The program icon (MAINICON), 32 x 32.
QIcon ProgramIcon();

}  // namespace zorq::resources
