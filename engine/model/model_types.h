// Makes the model components known to scene documents by name ("ModelRenderer", "BoneFollower").
#pragma once

namespace sl {
void registerModelComponents();
}
