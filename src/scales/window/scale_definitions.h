#pragma once

#include <vector>

#include <QObject>
#include <QString>

#include "items/item_inputs.h"
#include "scales/scale_analysis.h"
#include "scales/scale_keys.h"

namespace alphacalc {

class TFRdRawDt;

// The scales defined for one worksheet window, kept with it for the session: an object of the
// window's own, made the first time it is asked for and gone with the window. Beside the scales,
// how they are analysed: what an empty cell does and whether a score is the mean or the sum.
//
// They are a section of the window's recovery copy, "scales", so that they outlive the program's
// end with the worksheet: whoever changes them says so (Changed), and a keys file opened or saved
// holds them (InFile).
class ScaleDefinitions : public QObject {
  Q_OBJECT
 public:
  // The definitions of window, made empty the first time.
  static ScaleDefinitions& Of(TFRdRawDt& window);
  // The definitions of window, or none while none were asked for.
  static ScaleDefinitions* Find(TFRdRawDt& window);

  std::vector<Scale> scales;
  MissingData missing = MissingData::Error;
  ScoreKind scoreKind = ScoreKind::Mean;

  // Tells the window's recovery copy that the definitions have changed.
  void Changed();
  // The definitions as they are now are a keys file's.
  void InFile();

  // The definitions as their section of the recovery copy holds them: UTF-8 JSON,
  // {"scales": [{"name", "items": [{"label", "reversed"}]}], "missing": "error" | "listwise" | "pairwise" |
  // "fiml", "score": "mean" | "sum"}; empty when no scale is defined. Restore takes such bytes; members it
  // does not find keep their defaults.
  QByteArray RecoveryBytes() const;
  void Restore(const QByteArray& bytes);

 private:
  explicit ScaleDefinitions(TFRdRawDt& window);

  TFRdRawDt& m_window;
};

// The section of the recovery copy that keeps the definitions.
inline constexpr char kScalesRecoverySection[] = "scales";

// The scales as the lines of a keys file, one a scale.
QString KeysText(const std::vector<Scale>& scales);

// The scales as a keys file of them would be read: a scale without a name or with fewer than two
// items, an item twice in a scale, a name twice, or no scale at all raise KeysError naming the
// scale by its place ("2 番目の尺度").
std::vector<Scale> CheckedScales(const std::vector<Scale>& scales);

// Writes the scales' keys file (UTF-8): checked first, then written beside an existing file and
// put in its place only once complete, so that a failure changes nothing.
void SaveKeysFile(const std::vector<Scale>& scales, const QString& path);

} // namespace alphacalc
