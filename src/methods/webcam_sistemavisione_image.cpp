/*
 * Supplies the whole-image method's file messages and its check, which hands the full frame
 * rectangle, corner (0, 0) to (W-1, H-1), to the shared area comparison.
 */
#include "methods/webcam_sistemavisione_image.h"

#include "methods/areadifference.h"

const ParamFileMessages& ImageMethod::Messages() {
  static const ParamFileMessages messages{
      "WCI003: errore nella lettura dei dati dell'immagine campione della webcam.",
      "WCI001: errore nella lettura dei dati dell'immagine campione della webcamo.",
      "WCI001: errore nella lettura dei dati dell'immagine campione della webcam. Reimpostare i "
      "valori.",
      "WCI002: errore nella scrittura dei dati dell'immagine campione della webcam.",
  };
  return messages;
}

bool CompareImage(const ImageParams& image, const MyBitmap& frame, int32_t frameWidth,
                  int32_t frameHeight) {
  // No pixels, no mean: nothing has been compared, so nothing passes.
  if (frameWidth <= 0 || frameHeight <= 0) return false;
  // The area counts every pixel of the frame, in double so that no width-height product can
  // overflow; 640 x 480 gives 307200.
  const double count = static_cast<double>(frameWidth) * static_cast<double>(frameHeight);
  return AreaWithinTolerance(frame, image.reference.get(), 0, 0, frameWidth - 1, frameHeight - 1,
                             count, image.tolerance);
}
