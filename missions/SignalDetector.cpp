/*
 * Registers the detector component; its only data is the Status field.
 */
#include "missions/SignalDetector.h"

ENGINE_COMPONENT(SignalDetector);
