/*
 * Hands the process to the framework, running ZelvoUpdateToolApplication as its application.
 */
#include "app/ZelvoUpdateToolApplication.h"

START_JUCE_APPLICATION (zelvo::ZelvoUpdateToolApplication)
