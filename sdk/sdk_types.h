// Touches every component type of this folder so scene documents can name them.
#pragma once
void registerSdkTypes();
