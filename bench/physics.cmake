# The physics scenarios compare the host's physics world with Bullet.
find_package(Bullet REQUIRED)
target_include_directories(skirmora-bench PRIVATE ${BULLET_INCLUDE_DIRS})
target_link_libraries(skirmora-bench PRIVATE ${BULLET_LIBRARIES})
