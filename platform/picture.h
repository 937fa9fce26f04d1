#pragma once
// (to be filled in)
