#include "user/HoldHook.h"

namespace ce {

namespace {
HoldRecognizer g_recognizer = nullptr;
} // namespace

void SetHoldRecognizer(HoldRecognizer recognizer) {
    g_recognizer = recognizer;
}

bool RecognizeHold(HWND hwnd, POINT clientPoint) {
    return g_recognizer != nullptr && g_recognizer(hwnd, clientPoint);
}

} // namespace ce
