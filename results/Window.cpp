/*
 * Shows modal Qt message boxes and a file dialog; each call first makes a QApplication if the
 * process has none, and drops it on return.
 */
#include "Window.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include <memory>

#include "ResultsTexts.h"

namespace zorq::results {

namespace {

// The application the windows need, made for as long as they show.
std::unique_ptr<QApplication> Application() {
  if (QCoreApplication::instance() != nullptr) return nullptr;
  // QApplication keeps references to argc and argv, so both must outlive it: hence static.
  static int argc = 1;
  static char name[] = "zorq-results";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QApplication>(argc, argv);
}

QString Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace

void ShowErrors(const std::string& text) {
  // Declared before the box so that it is destroyed after it; a widget needs a living application.
  const auto application = Application();
  QMessageBox box(QMessageBox::Warning, Text(texts::window::Title), Text(text), QMessageBox::Ok);
  box.exec();
}

std::optional<std::filesystem::path> AskForKeyFile(const std::string& why) {
  const auto application = Application();
  QMessageBox::information(nullptr, Text(texts::window::Title), Text(why + "\n\n" + std::string(texts::window::ChooseKey)));
  const QString file = QFileDialog::getOpenFileName(nullptr, Text(texts::window::KeyDialog));
  if (file.isEmpty()) return std::nullopt;
  // Going through UTF-16 keeps non-ASCII names intact whatever the narrow encoding.
  return std::filesystem::path(file.toStdU16String());
}

}  // namespace zorq::results
