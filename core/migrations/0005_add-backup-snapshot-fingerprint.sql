ALTER TABLE `user_backups` ADD `snapshot_profile_count` integer;
--> statement-breakpoint
ALTER TABLE `user_backups` ADD `snapshot_session_count` integer;
--> statement-breakpoint
ALTER TABLE `user_backups` ADD `snapshot_acc_element_count` integer;
--> statement-breakpoint
ALTER TABLE `user_backups` ADD `snapshot_last_activity_at` integer;
