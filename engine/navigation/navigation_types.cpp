/*
 * Registers the agent component by asking for its static type.
 */
#include "engine/navigation/navigation_types.h"

#include "engine/navigation/nav_mesh_agent.h"

void sl::registerNavigationTypes() { NavMeshAgent::staticType(); }
