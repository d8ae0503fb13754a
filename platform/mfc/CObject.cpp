/*
 * Defines the virtual destructor that lets derived objects be deleted through CObject.
 */
#include "mfc/CObject.h"

CObject::~CObject() = default;
