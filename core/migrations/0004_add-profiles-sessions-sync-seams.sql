ALTER TABLE `profiles` ADD `practice_id` text;
--> statement-breakpoint
ALTER TABLE `profiles` ADD `is_deleted` integer DEFAULT false NOT NULL;
--> statement-breakpoint
ALTER TABLE `profiles` ADD `deleted_at` integer;
--> statement-breakpoint
ALTER TABLE `sessions` ADD `practice_id` text;
--> statement-breakpoint
ALTER TABLE `sessions` ADD `is_deleted` integer DEFAULT false NOT NULL;
--> statement-breakpoint
ALTER TABLE `sessions` ADD `deleted_at` integer;
--> statement-breakpoint
CREATE INDEX IF NOT EXISTS `profiles_practice_idx` ON `profiles` (`practice_id`);
--> statement-breakpoint
CREATE INDEX IF NOT EXISTS `sessions_practice_idx` ON `sessions` (`practice_id`);
--> statement-breakpoint
DROP INDEX IF EXISTS `profiles_user_code_name_idx`;
--> statement-breakpoint
CREATE UNIQUE INDEX `profiles_user_code_name_idx` ON `profiles` (`user_id`, `code_name`) WHERE `is_deleted` = 0;
--> statement-breakpoint
-- The user's first non-deleted billing account; sessions follow their profile.
--> statement-breakpoint
UPDATE `profiles` SET `practice_id` = (
	SELECT ba.`id` FROM `billing_accounts` ba
	WHERE ba.`user_id` = `profiles`.`user_id` AND ba.`is_deleted` = 0
	ORDER BY ba.`created_at`, ba.`id` LIMIT 1
) WHERE `practice_id` IS NULL;
--> statement-breakpoint
UPDATE `sessions` SET `practice_id` = (
	SELECT p.`practice_id` FROM `profiles` p WHERE p.`id` = `sessions`.`profile_id`
) WHERE `practice_id` IS NULL;
