ALTER TABLE `calendar_appointments` ADD `is_online_session` integer DEFAULT false NOT NULL;
