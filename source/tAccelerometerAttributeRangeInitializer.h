/*
 * Declares the accelerometer's range initializer, whose rows are in its source file.
 */
#pragma once

#include "attributeRangeTable.h"

QZ_DECLARE_ATTRIBUTE_RANGE_INITIALIZER(tAccelerometerAttributeRangeInitializer)
